/*
 * Keeps the player entries and the two histograms that turn a score into a rank without counting
 * the players one by one. The constructor creates the tables, prepares each statement on every
 * pooled connection and compares the histogram total with the number of entries before the store
 * is used. After that, public calls go through InTransaction, which lends them a connection by way
 * of a Lease and repeats work that lost a race. An entry and its histogram rows change in the same
 * transaction, so a commit shows both or neither. Code that writes scores must therefore also call
 * MoveInHistograms or run REBUILD.
 */
#include "ScoreStore.h"

#include <thread>

#include "PostgresConnection.h"
#include "ServerSettings.h"
#include "SqliteConnection.h"

namespace {

// The index has the same order as the top list in RANK_AND_TOP, so the database can read the first
// entries from it instead of sorting all players. In both histogram tables n is a number of
// players.
const char* const SCHEMA =
    "CREATE TABLE IF NOT EXISTS players ("
    " device_id TEXT PRIMARY KEY,"
    " player_name TEXT NOT NULL,"
    " score BIGINT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS players_by_score ON players (score DESC, device_id);"
    "CREATE TABLE IF NOT EXISTS rank_scores (score BIGINT PRIMARY KEY, n BIGINT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS rank_buckets (bucket BIGINT PRIMARY KEY, n BIGINT NOT NULL);";

// The literal 1000 must equal RANK_BUCKET, because MoveInHistograms and RankParameters compute the
// same block numbers in C++. The tables are emptied first, since the plain INSERTs would otherwise
// collide with existing primary keys. Run it inside a transaction, so that no other connection
// sees the emptied tables.
const char* const REBUILD =
    "DELETE FROM rank_scores;"
    "INSERT INTO rank_scores (score, n) SELECT score, COUNT(*) FROM players GROUP BY score;"
    "DELETE FROM rank_buckets;"
    "INSERT INTO rank_buckets (bucket, n) SELECT score / 1000, COUNT(*) FROM players GROUP BY score / 1000;";

// These ids tie Prepare to Query. They are not positions in STATEMENTS, whose order differs, but
// each id needs an entry there to be prepared.
enum Statement {
    FIND,
    INSERT_PLAYER,
    RAISE_SCORE,
    RENAME,
    SCORE_COUNT,
    BUCKET_COUNT,
    SCORE_MOVE,
    BUCKET_MOVE,
    RANK,
    RANK_AND_TOP,
    COUNT_PLAYERS,
    COUNT_RANKED,
    GENERATE,
};

struct StatementText {
    Statement id;
    // Null means that the text differs by database and comes from the dialect's generatePlayers.
    const char* sql;
};

/// Every statement the store runs. {lock} becomes the dialect's row lock.
const StatementText STATEMENTS[] = {
    {FIND, "SELECT score, player_name FROM players WHERE device_id = $1{lock}"},
    {INSERT_PLAYER, "INSERT INTO players (device_id, player_name, score) VALUES ($1, $2, $3)"},
    {RAISE_SCORE, "UPDATE players SET score = $2, player_name = $3 WHERE device_id = $1"},
    {RENAME, "UPDATE players SET player_name = $2 WHERE device_id = $1"},
    {SCORE_COUNT,
     "INSERT INTO rank_scores (score, n) VALUES ($1, $2) ON CONFLICT (score) DO UPDATE SET n = rank_scores.n + $2"},
    {BUCKET_COUNT,
     "INSERT INTO rank_buckets (bucket, n) VALUES ($1, $2) ON CONFLICT (bucket) DO UPDATE SET n = rank_buckets.n + $2"},
    {RANK,
     "SELECT (SELECT COALESCE(SUM(n), 0) FROM rank_buckets WHERE bucket > $1)"
     " + (SELECT COALESCE(SUM(n), 0) FROM rank_scores WHERE score > $2 AND score < $3)"},
    // Moves of one player from $1 to a higher $2, lower key first (see MoveInHistograms).
    {SCORE_MOVE,
     "INSERT INTO rank_scores (score, n) VALUES ($1, -1), ($2, 1)"
     " ON CONFLICT (score) DO UPDATE SET n = rank_scores.n + excluded.n"},
    {BUCKET_MOVE,
     "INSERT INTO rank_buckets (bucket, n) VALUES ($1, -1), ($2, 1)"
     " ON CONFLICT (bucket) DO UPDATE SET n = rank_buckets.n + excluded.n"},
    // One round trip for what every submission answers: a first row (kind 0) with the number
    // of players above, then the top list (kind 1) best first.
    {RANK_AND_TOP,
     "SELECT 0, '', '', (SELECT COALESCE(SUM(n), 0) FROM rank_buckets WHERE bucket > $1)"
     " + (SELECT COALESCE(SUM(n), 0) FROM rank_scores WHERE score > $2 AND score < $3)"
     " UNION ALL SELECT * FROM"
     " (SELECT 1, device_id, player_name, score FROM players ORDER BY score DESC, device_id LIMIT $4) AS top"},
    {COUNT_PLAYERS, "SELECT COUNT(*) FROM players"},
    {COUNT_RANKED, "SELECT COALESCE(SUM(n), 0) FROM rank_scores"},
    {GENERATE, nullptr},
};

// Replaces the first marker only, so a statement may contain {lock} once. Text without the marker
// comes back unchanged.
std::string WithLock(std::string sql, const SqlDialect& dialect) {
    const std::string marker = "{lock}";
    if (const size_t at = sql.find(marker); at != std::string::npos) sql.replace(at, marker.size(), dialect.lockRow);
    return sql;
}

// Result cells arrive as text. An empty cell counts as 0, and text that doesn't start with a
// number makes std::stoll throw.
int64_t Number(const std::string& text) { return text.empty() ? 0 : std::stoll(text); }

}  // namespace

/// A connection borrowed from the pool, given back when the lease ends.
class ScoreStore::Lease {
public:
    explicit Lease(ScoreStore& store) : store(store) {
        std::unique_lock lock(store.mutex);
        // Blocks while all connections are lent out. Code that already holds a lease must not ask
        // for a second one: with the single SQLite connection it would wait for itself forever.
        store.returned.wait(lock, [&] { return !store.idle.empty(); });
        connection = std::move(store.idle.back());
        store.idle.pop_back();
    }
    ~Lease() {
        {
            std::lock_guard lock(store.mutex);
            store.idle.push_back(std::move(connection));
        }
        // Notifies after the mutex is released, so the woken thread can take it at once. One
        // connection came back, so one waiter is enough.
        store.returned.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    SqlConnection& operator*() { return *connection; }

private:
    ScoreStore& store;
    std::unique_ptr<SqlConnection> connection;
};

std::unique_ptr<ScoreStore> ScoreStore::Open(const ServerSettings& settings) {
    std::vector<std::unique_ptr<SqlConnection>> connections;
    if (settings.UsesPostgres()) {
        // One connection per worker thread, so a worker that borrows one at a time need not wait
        // for another.
        for (int i = 0; i < settings.threads; ++i) {
            connections.push_back(std::make_unique<PostgresConnection>(settings.database));
        }
    } else {
        // One writer at a time is all SQLite allows; every request writes, so one connection.
        connections.push_back(std::make_unique<SqliteConnection>(settings.SqlitePath()));
    }
    return std::make_unique<ScoreStore>(std::move(connections));
}

ScoreStore::ScoreStore(std::vector<std::unique_ptr<SqlConnection>> connections) : idle(std::move(connections)) {
    // Everything below uses idle.front(), and with an empty pool a Lease would never get a
    // connection.
    if (idle.empty()) throw StoreError("a store needs a connection", false);
    // Several server processes may start at once on one PostgreSQL database.
    for (int attempt = 0;; ++attempt) {
        // Even with IF NOT EXISTS, two processes creating the same table at once can make one of
        // them fail on PostgreSQL. The next attempt then finds the table there. The third failure
        // is passed on.
        try {
            idle.front()->Execute(SCHEMA);
            break;
        } catch (const StoreError& error) {
            if (attempt >= 2) throw;
        }
    }
    // Preparing comes after the schema because the database looks up the tables when it prepares a
    // statement. Prepared statements belong to one connection, so each connection gets the whole
    // set.
    for (auto& connection : idle) {
        for (const StatementText& statement : STATEMENTS) {
            const char* sql = statement.sql ? statement.sql : connection->Dialect().generatePlayers;
            connection->Prepare(statement.id, WithLock(sql, connection->Dialect()));
        }
    }
    // The histograms are derived data: recount them when they disagree with the entries (an
    // entry removed by hand, a database restored from elsewhere).
    bool consistent = true;
    // Each player adds one to a single rank_scores row, so the sum of n must equal the number of
    // entries. The result leaves the lambda in a flag because RebuildRanks borrows a connection
    // itself and must wait until this one is returned.
    InTransaction([&](SqlConnection& db) {
        consistent = Number(db.Query(COUNT_PLAYERS, {}).at(0).at(0)) == Number(db.Query(COUNT_RANKED, {}).at(0).at(0));
    });
    if (!consistent) RebuildRanks();
}

// The work may run up to three times, so it must not build on results of an earlier attempt, and
// it must use the connection it is given rather than call another public method of the store.
void ScoreStore::InTransaction(const std::function<void(SqlConnection&)>& work) {
    for (int attempt = 0;; ++attempt) {
        Lease lease(*this);
        SqlConnection& db = *lease;
        try {
            db.Execute(db.Dialect().begin);
            work(db);
            db.Execute("COMMIT");
            return;
        } catch (const StoreError& error) {
            try {
                db.Execute("ROLLBACK");
            } catch (const StoreError&) {
                // The connection is gone; the transaction went with it.
            }
            // Attempts are numbered 0, 1 and 2, so a retryable failure is thrown on the third. Any
            // other StoreError is thrown at once, after the rollback.
            if (!error.retryable || attempt >= 2) throw;
        }
        // Pauses 1 ms, then 2 ms, to let the competing transaction finish. The lease is still held
        // here and ends with this pass of the loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(1 << attempt));
    }
}

void ScoreStore::MoveInHistograms(SqlConnection& db, std::optional<int64_t> from, int64_t to) {
    // Every writer takes the histogram rows in one order (all score rows, then all block rows,
    // each table lower key first; `from` is below `to`), so two writers never wait on each other.
    const int64_t toBucket = to / RANK_BUCKET;
    if (!from) {
        db.Query(SCORE_COUNT, {to, int64_t{1}});
        db.Query(BUCKET_COUNT, {toBucket, int64_t{1}});
        return;
    }
    // A move from 1500 to 2300 takes one player from score 1500 and adds one to 2300, then does
    // the same for blocks 1 and 2. A score row that drops to 0 stays and adds nothing to the sums.
    db.Query(SCORE_MOVE, {*from, to});
    // Skipped within one block, as from 1500 to 1800: the count stays the same, and PostgreSQL
    // refuses an upsert that touches the same row twice.
    if (*from / RANK_BUCKET != toBucket) db.Query(BUCKET_MOVE, {*from / RANK_BUCKET, toBucket});
}

// For 2500 this gives 2, 2500 and 3000: the rank sums then add the blocks above 2, which hold
// scores from 3000 up, and the single scores from 2501 to 2999.
std::vector<SqlValue> ScoreStore::RankParameters(int64_t score) {
    const int64_t bucket = score / RANK_BUCKET;
    return {bucket, score, (bucket + 1) * RANK_BUCKET};
}

// Only strictly higher scores are counted, so equal scores get the same rank and the best score
// gets 1. It takes the caller's connection to stay in the caller's transaction.
int64_t ScoreStore::RankOf(SqlConnection& db, int64_t score) {
    return 1 + Number(db.Query(RANK, RankParameters(score)).at(0).at(0));
}

Standing ScoreStore::AddScore(const std::string& deviceId, int64_t score, const std::string& name, int topCount) {
    Standing standing;
    InTransaction([&](SqlConnection& db) {
        // Clears what a rolled-back attempt left, or a retry would append to its top list.
        standing = {};
        // Reads with the dialect's row lock, because the decision below depends on the stored
        // score. A new device has no row to lock; there the primary key lets only one of two
        // simultaneous inserts succeed.
        const SqlRows found = db.Query(FIND, {deviceId});
        if (found.empty()) {
            db.Query(INSERT_PLAYER, {deviceId, name, score});
            MoveInHistograms(db, std::nullopt, score);
            standing.score = score;
        } else {
            const int64_t stored = Number(found[0][0]);
            if (score > stored) {
                db.Query(RAISE_SCORE, {deviceId, score, name});
                MoveInHistograms(db, stored, score);
            } else if (found[0][1] != name) {
                // A score that isn't higher can still bring a new name. With 500 stored and 300
                // sent, the entry keeps 500 and the histograms stay untouched.
                db.Query(RENAME, {deviceId, name});
            }
            standing.score = std::max(stored, score);
        }
        std::vector<SqlValue> parameters = RankParameters(standing.score);
        parameters.emplace_back(int64_t{topCount});
        for (const SqlRow& row : db.Query(RANK_AND_TOP, parameters)) {
            if (row[0] == "0") {
                standing.rank = 1 + Number(row[3]);
                continue;
            }
            // The rank starts as the position in the list and is replaced on a tie: scores 90, 80,
            // 80, 70 get ranks 1, 2, 2, 4.
            RankedPlayer player{row[1], row[2], Number(row[3]), static_cast<int64_t>(standing.top.size() + 1)};
            // The list is the top of the board, so everyone above an entry is in it.
            if (!standing.top.empty() && player.score == standing.top.back().score) player.rank = standing.top.back().rank;
            standing.top.push_back(std::move(player));
        }
    });
    return standing;
}

bool ScoreStore::UpdateName(const std::string& deviceId, const std::string& name) {
    bool known = false;
    InTransaction([&](SqlConnection& db) {
        const SqlRows found = db.Query(FIND, {deviceId});
        known = !found.empty();
        // An unchanged name is not written again, yet the call still returns true because the
        // device has an entry.
        if (known && found[0][1] != name) db.Query(RENAME, {deviceId, name});
    });
    return known;
}

std::optional<RankedPlayer> ScoreStore::Find(const std::string& deviceId) {
    std::optional<RankedPlayer> player;
    InTransaction([&](SqlConnection& db) {
        const SqlRows found = db.Query(FIND, {deviceId});
        if (found.empty()) return;
        const int64_t score = Number(found[0][0]);
        // The rank is computed on the same connection, inside the transaction that read the score.
        player = RankedPlayer{deviceId, found[0][1], score, RankOf(db, score)};
    });
    return player;
}

int64_t ScoreStore::CountPlayers() {
    int64_t count = 0;
    InTransaction([&](SqlConnection& db) { count = Number(db.Query(COUNT_PLAYERS, {}).at(0).at(0)); });
    return count;
}

void ScoreStore::AddGeneratedPlayers(int64_t count) {
    InTransaction([&](SqlConnection& db) {
        const int64_t first = Number(db.Query(COUNT_PLAYERS, {}).at(0).at(0)) + 1;
        // Both bounds are inclusive: with 10 entries and a count of 5 they are 11 and 15.
        db.Query(GENERATE, {first, first + count - 1});
        // The generated rows don't pass through MoveInHistograms, so the recount belongs in the
        // same transaction.
        db.Execute(REBUILD);
    });
}

void ScoreStore::RebuildRanks() {
    InTransaction([&](SqlConnection& db) { db.Execute(REBUILD); });
}
