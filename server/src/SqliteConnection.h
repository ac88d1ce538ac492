#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>
#include <map>
#include <memory>
#include <string>

#include "SqlConnection.h"

struct sqlite3;
struct sqlite3_stmt;

/// A connection to one SQLite file in WAL mode. Writers from other processes wait up to 5 s.
class SqliteConnection : public SqlConnection {
public:
    /// Opens (or creates) the file. Throws StoreError.
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    void Execute(const std::string& sql) override;
    void Prepare(int id, const std::string& sql) override;
    SqlRows Query(int id, const std::vector<SqlValue>& params) override;
    const SqlDialect& Dialect() const override;

private:
    [[noreturn]] void Fail(const std::string& what) const;

    sqlite3* db = nullptr;
    /// Prepared statements by id; finalized with the connection.
    std::map<int, sqlite3_stmt*> statements;
};

/// Copies a SQLite database's write-ahead log back into it every 100 ms (a passive checkpoint, on
/// a connection of its own), so the writer never stops for that; the writer's own automatic
/// checkpoints are to be turned off. Stops when destroyed.
class SqliteCheckpointer {
public:
    explicit SqliteCheckpointer(const std::string& path);
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

private:
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;
};
