#pragma once
#include <map>
#include <string>

#include "SqlConnection.h"

struct pg_conn;

/// A connection to a PostgreSQL server through libpq. A lost connection is reset and its
/// statements prepared again on the next call; the call that met the loss fails as retryable.
class PostgresConnection : public SqlConnection {
public:
    /// Connects with a libpq connection string. Throws StoreError (the text holds no password).
    explicit PostgresConnection(const std::string& conninfo);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    void Execute(const std::string& sql) override;
    void Prepare(int id, const std::string& sql) override;
    SqlRows Query(int id, const std::vector<SqlValue>& params) override;
    const SqlDialect& Dialect() const override;

private:
    /// Session settings and every prepared statement, after connecting or a reset.
    void SetUpSession();
    /// Reconnects when the connection was lost. Throws StoreError when it stays lost.
    void EnsureConnected();

    pg_conn* conn = nullptr;
    /// The SQL of each prepared statement, to prepare again after a reset.
    std::map<int, std::string> statements;
};
