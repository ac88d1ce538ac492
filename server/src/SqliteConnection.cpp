/*
 * Runs the shared SQL on SQLite and keeps the write-ahead log short in the background. A
 * connection rewrites the parameter marks of each prepared text, keeps the statement under its id,
 * and Query binds, steps and resets it, returning every column as text. SQLite's errors leave as
 * StoreError, retryable only when the database was busy or locked. The checkpointer opens a second
 * connection to the same file on its own thread, so it shares no handle with the connections that
 * serve queries.
 */
#include "SqliteConnection.h"

#include <sqlite3.h>

#include <memory>

namespace {

/// SQLite numbers its parameters ?1, ?2, …; the shared SQL writes them $1, $2, ….
std::string NumberedParameters(std::string sql) {
    // "$1" becomes "?1" and "$12" becomes "?12"; a "$" before anything but a digit stays. The text
    // is not parsed, so a "$" and digit inside a quoted literal would change too. Writing the
    // bound as i + 1 keeps an empty text from wrapping below zero.
    for (size_t i = 0; i + 1 < sql.size(); ++i) {
        if (sql[i] == '$' && sql[i + 1] >= '0' && sql[i + 1] <= '9') sql[i] = '?';
    }
    return sql;
}

}  // namespace

SqliteConnection::SqliteConnection(const std::string& path) {
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must never use one
    // at the same time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still leaves a handle, which holds the error text and has to be
        // closed. The text is copied first, and the close happens here because a constructor that
        // throws gets no destructor call.
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        db = nullptr;
        throw StoreError("cannot open " + path + ": " + message, false);
    }
    // The busy timeout must be set before WAL mode is asked for, or that step can fail when
    // another process holds the file.
    sqlite3_busy_timeout(db, 5000);
    // The board is read at random places (each player's entry): 64 MB of page cache and the
    // file mapped into memory spare a system call and a copy per page read.
    Execute("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;"
            " PRAGMA cache_size = -65536; PRAGMA mmap_size = 1073741824;");
}

SqliteConnection::~SqliteConnection() {
    // Statements go first: sqlite3_close refuses to close a connection that still has some.
    for (auto& [id, statement] : statements) sqlite3_finalize(statement);
    sqlite3_close(db);
}

void SqliteConnection::Fail(const std::string& what) const {
    const int code = sqlite3_extended_errcode(db);
    // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xFF is 5, SQLITE_BUSY.
    const bool busy = (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED;
    throw StoreError(what + ": " + sqlite3_errmsg(db), busy);
}

void SqliteConnection::Execute(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
        // sqlite3_exec allocates the message, so it is copied and freed before the throw.
        sqlite3_free(message);
        const int code = sqlite3_extended_errcode(db) & 0xFF;
        throw StoreError("SQLite: " + text, code == SQLITE_BUSY || code == SQLITE_LOCKED);
    }
}

void SqliteConnection::Prepare(int id, const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    const std::string text = NumberedParameters(sql);
    if (sqlite3_prepare_v3(db, text.c_str(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK) {
        Fail("SQLite prepare");
    }
    // The old statement is dropped only once the new one has compiled, so a failed Prepare leaves
    // the id usable as before.
    if (auto old = statements.find(id); old != statements.end()) sqlite3_finalize(old->second);
    statements[id] = statement;
}

SqlRows SqliteConnection::Query(int id, const std::vector<SqlValue>& params) {
    // An id that was never prepared throws std::out_of_range here, not StoreError.
    sqlite3_stmt* statement = statements.at(id);
    sqlite3_reset(statement);
    // Bindings survive a reset; without this, a call with fewer parameters would reuse the last
    // call's values instead of NULL.
    sqlite3_clear_bindings(statement);
    for (size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        int result = SQLITE_OK;
        if (const auto* number = std::get_if<int64_t>(&params[i])) {
            result = sqlite3_bind_int64(statement, index, *number);
        } else {
            const std::string& text = std::get<std::string>(params[i]);
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
            result = sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        if (result != SQLITE_OK) Fail("SQLite bind");
    }
    SqlRows rows;
    for (;;) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) {
            // The reset ends the failed run and reports the same error again, so Fail still reads
            // the code of the step.
            sqlite3_reset(statement);
            Fail("SQLite step");
        }
        SqlRow row;
        const int columns = sqlite3_column_count(statement);
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            // The text is fetched before its byte count, since fetching may convert the value and
            // change its length. The count also keeps any zero bytes inside the text.
            row.emplace_back(text ? std::string(text, sqlite3_column_bytes(statement, c)) : std::string());
        }
        rows.push_back(std::move(row));
    }
    // A statement left unreset could keep its read snapshot open and hold back checkpoints.
    sqlite3_reset(statement);
    return rows;
}

const SqlDialect& SqliteConnection::Dialect() const {
    // The values are matched to SqlDialect by position, so both must keep the same order. The row
    // lock is empty because BEGIN IMMEDIATE already keeps other writers out. In the generated
    // players, i = 255 gives an id of thirty zeros and "ff" and the name Player355. "WHERE true"
    // is needed there so that SQLite does not read ON as the start of a join condition.
    static const SqlDialect dialect = {
        "BEGIN IMMEDIATE",
        "",
        "WITH RECURSIVE seq(i) AS (SELECT $1 UNION ALL SELECT i + 1 FROM seq WHERE i < $2) "
        "INSERT INTO players (device_id, mode, player_name, score) "
        "SELECT printf('%032x', i), 0, 'Player' || (100 + i % 1900), (abs(random()) % 1000) * (abs(random()) % 100) "
        "FROM seq WHERE true ON CONFLICT DO NOTHING",
        " WITHOUT ROWID",
        "SELECT COUNT(*) FROM pragma_table_info('players') WHERE name = 'mode'",
        "PRAGMA data_version",
        // SQLite cannot change a primary key in place: the table is copied under its new key.
        "DROP INDEX IF EXISTS players_by_score;"
        "ALTER TABLE players RENAME TO players_one_board;"
        "CREATE TABLE players (device_id TEXT NOT NULL, mode INTEGER NOT NULL, player_name TEXT NOT NULL,"
        " score BIGINT NOT NULL, PRIMARY KEY (device_id, mode)) WITHOUT ROWID;"
        "INSERT INTO players (device_id, mode, player_name, score)"
        " SELECT device_id, 0, player_name, score FROM players_one_board;"
        "DROP TABLE players_one_board;"
        "DROP TABLE IF EXISTS rank_scores;"
        "DROP TABLE IF EXISTS rank_buckets;",
    };
    return dialect;
}

// The thread starts in the initializer list and uses the other members at once, which works
// because the class declares it after them.
SqliteCheckpointer::SqliteCheckpointer(const std::string& path)
    : thread([this, path] {
          std::unique_ptr<SqliteConnection> db;
          std::unique_lock lock(mutex);
          while (!wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping; })) {
              // The lock is free during a checkpoint, so the destructor can set the flag
              // meanwhile.
              lock.unlock();
              try {
                  // Opened here rather than in the constructor, so a file that cannot be opened is
                  // tried again 100 ms later.
                  if (!db) db = std::make_unique<SqliteConnection>(path);
                  db->Execute("PRAGMA wal_checkpoint(PASSIVE)");
              } catch (const StoreError&) {
                  db.reset();  // opened again on the next round
              }
              lock.lock();
          }
      }) {}

SqliteCheckpointer::~SqliteCheckpointer() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}
