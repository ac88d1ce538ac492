#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

/// A failed database call. `retryable` marks failures a fresh transaction may not meet again
/// (a lost connection, a deadlock, a serialization or unique-key race with another writer).
class StoreError : public std::runtime_error {
public:
    StoreError(const std::string& message, bool retryable) : std::runtime_error(message), retryable(retryable) {}
    bool retryable;
};

/// A bound parameter: a whole number or a text. Values never become part of the SQL text.
using SqlValue = std::variant<int64_t, std::string>;
/// One result row, every column as text (NULL reads as an empty text).
using SqlRow = std::vector<std::string>;
using SqlRows = std::vector<SqlRow>;

/// How the two databases differ in the few places the shared SQL cannot hide it.
struct SqlDialect {
    /// Starts a write transaction (SQLite takes the write lock at once).
    const char* begin;
    /// Appended to the row lookup that a transaction then changes.
    const char* lockRow;
    /// Inserts generated players: $1 first number, $2 last number (load tests).
    const char* generatePlayers;
    /// Appended to CREATE TABLE of the tables looked up by their key (SQLite then keeps the rows
    /// in key order, one tree instead of a table and an index).
    const char* keyedTable;
    /// One row, one column: 1 when the players table has its board column, else 0.
    const char* hasBoards;
    /// One row, one column that changes whenever another connection commits (empty: none).
    const char* changeCounter;
    /// Turns a players table of one entry per device into one keyed by device and board (every
    /// entry on board 0) and drops the histograms, which are then rebuilt. Runs in a transaction.
    const char* migrateToBoards;
};

/// One database connection with its prepared statements. Not shared between threads: the
/// store lends each connection to one request at a time. SQL texts use $1, $2, … for parameters.
class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    /// Runs SQL without parameters (may be several statements). Throws StoreError.
    virtual void Execute(const std::string& sql) = 0;
    /// Prepares `sql` under `id` for Query.
    virtual void Prepare(int id, const std::string& sql) = 0;
    /// Runs the statement prepared under `id` with `params` bound. Throws StoreError.
    virtual SqlRows Query(int id, const std::vector<SqlValue>& params) = 0;
    virtual const SqlDialect& Dialect() const = 0;
};
