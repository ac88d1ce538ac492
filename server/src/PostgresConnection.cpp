/*
 * Runs SQL over one libpq connection and turns failures into StoreError, with a flag telling
 * whether another attempt may succeed. Execute, Prepare and Query first call EnsureConnected,
 * which resets a lost connection and repeats SetUpSession, because settings and prepared
 * statements vanish with the server session. The methods share `conn` without a lock, and libpq
 * allows one thread at a time on a connection.
 */
#include "PostgresConnection.h"

#include <libpq-fe.h>

#include <memory>

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

/// Failures another attempt may not meet: serialization failure, deadlock, unique-key race.
bool Retryable(const PGresult* result) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // Also taken when libpq made the result itself and it carries no SQLSTATE.
    if (!state) return true;  // no result at all: the connection broke
    const std::string code = state;
    // The rfind call is a prefix test for the connection errors: "08006" matches, "42P08" does
    // not.
    return code == "40001" || code == "40P01" || code == "23505" || code.rfind("08", 0) == 0;
}

/// Throws when `result` is not a success.
void Check(pg_conn* conn, const Result& result, const char* what) {
    const ExecStatusType status = PQresultStatus(result.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    const char* message = result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn);
    throw StoreError(std::string("PostgreSQL ") + what + ": " + message, Retryable(result.get()));
}

std::string StatementName(int id) { return "s" + std::to_string(id); }

}  // namespace

PostgresConnection::PostgresConnection(const std::string& conninfo) {
    conn = PQconnectdb(conninfo.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        // The message is copied before PQfinish frees it. Closing has to happen here, because the
        // destructor does not run when a constructor throws.
        const std::string message = conn ? PQerrorMessage(conn) : "out of memory";
        PQfinish(conn);
        conn = nullptr;
        throw StoreError("cannot connect to PostgreSQL: " + message, false);
    }
    SetUpSession();
}

PostgresConnection::~PostgresConnection() { PQfinish(conn); }

void PostgresConnection::SetUpSession() {
    // Text goes in and out as UTF-8. Prepared statements keep a plan made for their actual
    // values: the generic plan PostgreSQL switches to after five runs is far slower for the
    // rank sums. A commit waits for its WAL flush (whatever the server's default), so a best
    // score that was acknowledged survives a crash of the database.
    Result result(PQexec(conn, "SET client_encoding = 'UTF8'; SET plan_cache_mode = force_custom_plan;"
                               " SET synchronous_commit = on"),
                  &PQclear);
    Check(conn, result, "session set-up");
    for (const auto& [id, sql] : statements) {
        Result prepared(PQprepare(conn, StatementName(id).c_str(), sql.c_str(), 0, nullptr), &PQclear);
        Check(conn, prepared, "prepare");
    }
}

void PostgresConnection::EnsureConnected() {
    // PQstatus reports what libpq has already noticed. The call that meets a broken connection
    // therefore throws first, marked retryable, and the next one reconnects. An open transaction
    // is lost with the old session, so a caller has to repeat it from its start.
    if (PQstatus(conn) == CONNECTION_OK) return;
    PQreset(conn);
    if (PQstatus(conn) != CONNECTION_OK) {
        throw StoreError(std::string("PostgreSQL connection lost: ") + PQerrorMessage(conn), true);
    }
    SetUpSession();
}

void PostgresConnection::Execute(const std::string& sql) {
    EnsureConnected();
    // PQexec takes several statements separated by semicolons, stops at the first that fails and
    // returns the last result, so one check covers them all.
    Result result(PQexec(conn, sql.c_str()), &PQclear);
    Check(conn, result, "statement");
}

void PostgresConnection::Prepare(int id, const std::string& sql) {
    EnsureConnected();
    // Remembered before it is prepared, so that a later reconnect prepares it again. Each id may
    // be prepared once per session: PostgreSQL rejects a statement name already in use.
    statements[id] = sql;
    Result result(PQprepare(conn, StatementName(id).c_str(), sql.c_str(), 0, nullptr), &PQclear);
    Check(conn, result, "prepare");
}

SqlRows PostgresConnection::Query(int id, const std::vector<SqlValue>& params) {
    EnsureConnected();
    std::vector<std::string> texts;
    texts.reserve(params.size());
    for (const SqlValue& value : params) {
        if (const auto* number = std::get_if<int64_t>(&value)) {
            texts.push_back(std::to_string(*number));
        } else {
            texts.push_back(std::get<std::string>(value));
        }
    }
    std::vector<const char*> values;
    std::vector<int> lengths;
    // The pointers are taken only after `texts` is complete, since adding to it could move the
    // strings, and `texts` must live until PQexecPrepared returns.
    for (const std::string& text : texts) {
        values.push_back(text.c_str());
        lengths.push_back(static_cast<int>(text.size()));
    }
    Result result(PQexecPrepared(conn, StatementName(id).c_str(), static_cast<int>(values.size()), values.data(),
                                 lengths.data(), nullptr, 0),
                  &PQclear);
    Check(conn, result, "query");
    SqlRows rows;
    const int count = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        SqlRow row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            // PQgetvalue gives an empty string for SQL NULL, so NULL and empty text look the same
            // to the caller.
            row.emplace_back(PQgetvalue(result.get(), r, c), PQgetlength(result.get(), r, c));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

const SqlDialect& PostgresConnection::Dialect() const {
    // The values are positional and must follow the field order of SqlDialect. In the generated
    // players, i = 255 gives a device_id of 30 zeros and "ff", i = 1950 gives "Player150", and a
    // score is at most 999 * 99 = 98901. The last text adds `mode` with a default so that existing
    // rows get 0, then drops the default so that later inserts must name it, and rebuilds the
    // primary key as (device_id, mode).
    static const SqlDialect dialect = {
        "BEGIN",
        " FOR UPDATE",
        "INSERT INTO players (device_id, mode, player_name, score) "
        "SELECT lpad(to_hex(i), 32, '0'), 0, 'Player' || (100 + i % 1900), "
        "floor(random() * 1000)::bigint * floor(random() * 100)::bigint "
        "FROM generate_series($1::bigint, $2::bigint) AS i WHERE true ON CONFLICT DO NOTHING",
        "",
        "SELECT COUNT(*) FROM information_schema.columns"
        " WHERE table_schema = current_schema() AND table_name = 'players' AND column_name = 'mode'",
        "",
        "LOCK TABLE players IN ACCESS EXCLUSIVE MODE;"
        "ALTER TABLE players ADD COLUMN IF NOT EXISTS mode INTEGER NOT NULL DEFAULT 0;"
        "ALTER TABLE players ALTER COLUMN mode DROP DEFAULT;"
        "ALTER TABLE players DROP CONSTRAINT IF EXISTS players_pkey;"
        "ALTER TABLE players ADD PRIMARY KEY (device_id, mode);"
        "DROP INDEX IF EXISTS players_by_score;"
        "DROP TABLE IF EXISTS rank_scores;"
        "DROP TABLE IF EXISTS rank_buckets;",
    };
    return dialect;
}
