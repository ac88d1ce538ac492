#include "ScoreStore.h"

#include <thread>

#include "PostgresConnection.h"
#include "ServerSettings.h"
#include "SqliteConnection.h"
#include "Log.h"

namespace {

// The players table in its current form. A database made before boards existed has no mode
// column and is migrated (MigrateToBoards) before the rest of the schema is made.
const char* const PLAYERS_TABLE =
    "CREATE TABLE IF NOT EXISTS players ("
    " device_id TEXT NOT NULL,"
    " mode INTEGER NOT NULL,"
    " player_name TEXT NOT NULL,"
    " score BIGINT NOT NULL,"
    " PRIMARY KEY (device_id, mode)){keyed}";

const char* const SCHEMA =
    "CREATE INDEX IF NOT EXISTS players_by_score ON players (mode, score DESC, device_id);"
    "CREATE TABLE IF NOT EXISTS rank_scores (mode INTEGER NOT NULL, score BIGINT NOT NULL, n BIGINT NOT NULL,"
    " PRIMARY KEY (mode, score)){keyed};"
    "CREATE TABLE IF NOT EXISTS rank_buckets (mode INTEGER NOT NULL, bucket BIGINT NOT NULL, n BIGINT NOT NULL,"
    " PRIMARY KEY (mode, bucket)){keyed};";

const char* const REBUILD =
    "DELETE FROM rank_scores;"
    "INSERT INTO rank_scores (mode, score, n) SELECT mode, score, COUNT(*) FROM players GROUP BY mode, score;"
    "DELETE FROM rank_buckets;"
    "INSERT INTO rank_buckets (mode, bucket, n) SELECT mode, score / 1000, COUNT(*) FROM players GROUP BY mode, score / 1000;";

enum Statement {
    FIND,
    INSERT_PLAYER,
    RAISE_SCORE,
    RENAME,
    RENAME_EVERYWHERE,
    KNOWN_DEVICE,
    SCORE_COUNT,
    BUCKET_COUNT,
    SCORE_MOVE,
    BUCKET_MOVE,
    RANK,
    RANK_FROM_BELOW,
    TOP,
    COUNT_PLAYERS,
    COUNT_RANKED,
    PING,
    SAVEPOINT,
    RELEASE,
    ROLLBACK_TO,
    HAS_BOARDS,
    DATA_VERSION,
    GENERATE,
};

struct StatementText {
    Statement id;
    // Null means that the text differs by database and comes from the dialect's generatePlayers.
    const char* sql;
};

/// Every statement the store runs. {lock} becomes the dialect's row lock. $1 is the board
/// wherever a statement concerns one.
const StatementText STATEMENTS[] = {
    {FIND, "SELECT score, player_name FROM players WHERE device_id = $2 AND mode = $1{lock}"},
    {INSERT_PLAYER, "INSERT INTO players (mode, device_id, player_name, score) VALUES ($1, $2, $3, $4)"},
    {RAISE_SCORE, "UPDATE players SET score = $3, player_name = $4 WHERE device_id = $2 AND mode = $1"},
    {RENAME, "UPDATE players SET player_name = $3 WHERE device_id = $2 AND mode = $1"},
    {RENAME_EVERYWHERE, "UPDATE players SET player_name = $2 WHERE device_id = $1 AND player_name <> $2"},
    {KNOWN_DEVICE, "SELECT COUNT(*) FROM players WHERE device_id = $1"},
    {SCORE_COUNT,
     "INSERT INTO rank_scores (mode, score, n) VALUES ($1, $2, $3)"
     " ON CONFLICT (mode, score) DO UPDATE SET n = rank_scores.n + $3"},
    {BUCKET_COUNT,
     "INSERT INTO rank_buckets (mode, bucket, n) VALUES ($1, $2, $3)"
     " ON CONFLICT (mode, bucket) DO UPDATE SET n = rank_buckets.n + $3"},
    // Moves of one player from $2 to a higher $3, lower key first (see MoveInHistograms).
    {SCORE_MOVE,
     "INSERT INTO rank_scores (mode, score, n) VALUES ($1, $2, -1), ($1, $3, 1)"
     " ON CONFLICT (mode, score) DO UPDATE SET n = rank_scores.n + excluded.n"},
    {BUCKET_MOVE,
     "INSERT INTO rank_buckets (mode, bucket, n) VALUES ($1, $2, -1), ($1, $3, 1)"
     " ON CONFLICT (mode, bucket) DO UPDATE SET n = rank_buckets.n + excluded.n"},
    {RANK,
     "SELECT (SELECT COALESCE(SUM(n), 0) FROM rank_buckets WHERE mode = $1 AND bucket > $2)"
     " + (SELECT COALESCE(SUM(n), 0) FROM rank_scores WHERE mode = $1 AND score > $3 AND score < $4)"},
    // The same from the block's own count down: fewer score rows when the score is low in its block.
    {RANK_FROM_BELOW,
     "SELECT (SELECT COALESCE(SUM(n), 0) FROM rank_buckets WHERE mode = $1 AND bucket >= $2)"
     " - (SELECT COALESCE(SUM(n), 0) FROM rank_scores WHERE mode = $1 AND score >= $4 AND score <= $3)"},
    {TOP, "SELECT device_id, player_name, score FROM players WHERE mode = $1 ORDER BY score DESC, device_id LIMIT $2"},
    {COUNT_PLAYERS, "SELECT COUNT(*) FROM players"},
    {COUNT_RANKED, "SELECT COALESCE(SUM(n), 0) FROM rank_buckets"},
    {PING, "SELECT 1"},
    {SAVEPOINT, "SAVEPOINT call"},
    {RELEASE, "RELEASE call"},
    {ROLLBACK_TO, "ROLLBACK TO call"},
    {HAS_BOARDS, nullptr},
    {DATA_VERSION, nullptr},
    {GENERATE, nullptr},
};

std::string Replace(std::string sql, const std::string& marker, const std::string& by) {
    for (size_t at = sql.find(marker); at != std::string::npos; at = sql.find(marker, at + by.size())) {
        sql.replace(at, marker.size(), by);
    }
    return sql;
}

std::string WithLock(const std::string& sql, const SqlDialect& dialect) { return Replace(sql, "{lock}", dialect.lockRow); }

/// Runs DDL once, trying again when another process made the same change at the same moment.
void Retrying(const std::function<void()>& step) {
    for (int attempt = 0;; ++attempt) {
        try {
            step();
            return;
        } catch (const StoreError&) {
            if (attempt >= 2) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(20 << attempt));
        }
    }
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
        for (int i = 0; i < settings.threads; ++i) {
            connections.push_back(std::make_unique<PostgresConnection>(settings.database));
        }
    } else {
        // One writer at a time is all SQLite allows; every request writes, so one connection.
        // Its log is copied back into the database by a thread of its own, so no submission
        // waits for that.
        auto connection = std::make_unique<SqliteConnection>(settings.SqlitePath());
        connection->Execute("PRAGMA wal_autocheckpoint = 0");
        connections.push_back(std::move(connection));
        auto store = std::make_unique<ScoreStore>(std::move(connections));
        store->checkpointer = std::make_unique<SqliteCheckpointer>(settings.SqlitePath());
        // Ranks are read after the commit on connections of their own, in the callers' threads,
        // so the one writer does only the writes.
        for (int i = 0; i < std::min(settings.threads, 8); ++i) {
            auto reader = std::make_unique<SqliteConnection>(settings.SqlitePath());
            reader->Execute("PRAGMA query_only = 1");
            store->PrepareAll(*reader);
            store->readers.push_back(std::move(reader));
        }
        store->readerCount = static_cast<int>(store->readers.size());
        return store;
    }
    return std::make_unique<ScoreStore>(std::move(connections));
}

ScoreStore::ScoreStore(std::vector<std::unique_ptr<SqlConnection>> connections) : idle(std::move(connections)) {
    if (idle.empty()) throw StoreError("a store needs a connection", false);
    grouped = idle.size() == 1;
    SqlConnection& first = *idle.front();
    const SqlDialect& dialect = first.Dialect();
    // Several server processes may start at once on one PostgreSQL database.
    Retrying([&] { first.Execute(Replace(PLAYERS_TABLE, "{keyed}", dialect.keyedTable)); });
    first.Prepare(HAS_BOARDS, dialect.hasBoards);
    Retrying([&] { MigrateToBoards(); });
    Retrying([&] { first.Execute(Replace(SCHEMA, "{keyed}", dialect.keyedTable)); });
    for (auto& connection : idle) PrepareAll(*connection);
    // The histograms are derived data: recount them when they disagree with the entries (an
    // entry removed by hand, a database restored from elsewhere, a migration).
    if (grouped) writer = std::thread([this] { WriteGroups(); });
    try {
        bool consistent = true;
        InTransaction([&](SqlConnection& db) {
            consistent = Number(db.Query(COUNT_PLAYERS, {}).at(0).at(0)) == Number(db.Query(COUNT_RANKED, {}).at(0).at(0));
        });
        if (!consistent) RebuildRanks();
    } catch (...) {
        StopWriter();
        throw;
    }
}

void ScoreStore::StopWriter() {
    if (!writer.joinable()) return;
    {
        std::lock_guard lock(groupMutex);
        closing = true;
    }
    workArrived.notify_all();
    writer.join();
}

ScoreStore::~ScoreStore() { StopWriter(); }

void ScoreStore::PrepareAll(SqlConnection& connection) {
    for (const StatementText& statement : STATEMENTS) {
        const char* sql = statement.sql;
        if (statement.id == HAS_BOARDS) continue;  // asked once, before the schema is complete
        if (statement.id == GENERATE) sql = connection.Dialect().generatePlayers;
        if (statement.id == DATA_VERSION) {
            if (!*connection.Dialect().changeCounter) continue;
            sql = connection.Dialect().changeCounter;
        }
        connection.Prepare(statement.id, WithLock(sql, connection.Dialect()));
    }
}

int64_t ScoreStore::ReadRank(int mode, int64_t score) {
    std::unique_ptr<SqlConnection> reader;
    {
        std::unique_lock lock(readerMutex);
        readerReturned.wait(lock, [&] { return !readers.empty(); });
        reader = std::move(readers.back());
        readers.pop_back();
    }
    struct Back {
        ScoreStore& store;
        std::unique_ptr<SqlConnection>& reader;
        ~Back() {
            {
                std::lock_guard lock(store.readerMutex);
                store.readers.push_back(std::move(reader));
            }
            store.readerReturned.notify_one();
        }
    } back{*this, reader};
    // One statement reads one snapshot, which holds the caller's committed write.
    return RankOf(*reader, mode, score);
}

void ScoreStore::MigrateToBoards() {
    SqlConnection& db = *idle.front();
    db.Execute(db.Dialect().begin);
    try {
        if (Number(db.Query(HAS_BOARDS, {}).at(0).at(0)) == 0) {
            db.Execute(db.Dialect().migrateToBoards);
            db.Execute("COMMIT");
            Log(LogLevel::Info, "the leaderboard now keeps one board per game mode; the entries so far are on the board of requests without a mode");
            return;
        }
        db.Execute("COMMIT");
    } catch (...) {
        try {
            db.Execute("ROLLBACK");
        } catch (const StoreError&) {
        }
        throw;
    }
}

void ScoreStore::InTransaction(const Work& work, const Finish& finish) {
    for (int attempt = 0;; ++attempt) {
        try {
            if (grouped) return InGroup(work, finish);
            Lease lease(*this);
            SqlConnection& db = *lease;
            try {
                db.Execute(db.Dialect().begin);
                work(db);
                TopLists lists;
                if (finish) finish(db, lists);
                db.Execute("COMMIT");
                return;
            } catch (const StoreError&) {
                try {
                    db.Execute("ROLLBACK");
                } catch (const StoreError&) {
                    // The connection is gone; the transaction went with it.
                }
                throw;
            }
        } catch (const StoreError& error) {
            if (!error.retryable || attempt >= 2) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1 << attempt));
    }
}

void ScoreStore::InGroup(const Work& work, const Finish& finish) {
    Pending mine;
    mine.work = &work;
    mine.finish = finish ? &finish : nullptr;
    std::unique_lock lock(groupMutex);
    if (closing) throw StoreError("the store is closing", false);
    waiting.push_back(&mine);
    // A busy writer looks at the waiting calls before it sleeps again: only an idle one needs waking.
    if (writerIdle) workArrived.notify_one();
    mine.answered.wait(lock, [&] { return mine.done; });
    // The writer wakes only the first call of its group, and each call woken wakes two more (a
    // tree, so the last wakes after a few steps). `done` is set only by the one who wakes a call,
    // under the lock, so no call leaves before the one that wakes it is done with it.
    for (Pending* next : mine.wakes) {
        if (!next) continue;
        next->done = true;
        next->answered.notify_one();
    }
    lock.unlock();
    if (mine.failure) std::rethrow_exception(mine.failure);
}

void ScoreStore::WriteGroups() {
    std::unique_lock lock(groupMutex);
    for (;;) {
        writerIdle = true;
        workArrived.wait(lock, [this] { return closing || !waiting.empty(); });
        writerIdle = false;
        if (waiting.empty()) return;  // closing, and nothing left to do
        // Everyone waiting now goes into this group.
        std::vector<Pending*> group;
        group.swap(waiting);
        lock.unlock();
        RunGroup(group);
        lock.lock();
        for (size_t i = 0; i < group.size(); ++i) {
            for (size_t k = 0; k < 2; ++k) {
                const size_t child = 2 * i + 1 + k;
                group[i]->wakes[k] = child < group.size() ? group[child] : nullptr;
            }
        }
        group.front()->done = true;
        group.front()->answered.notify_one();
    }
}

void ScoreStore::RunGroup(const std::vector<Pending*>& group) {
    Lease lease(*this);
    SqlConnection& db = *lease;
    try {
        db.Execute(db.Dialect().begin);
        if (*db.Dialect().changeCounter) {
            const std::string version = db.Query(DATA_VERSION, {}).at(0).at(0);
            if (version != seenDataVersion) keptTop.clear();
            seenDataVersion = version;
        } else {
            keptTop.clear();
        }
    } catch (...) {
        for (Pending* pending : group) pending->failure = std::current_exception();
        return;
    }
    // Each call's writes in a savepoint of their own, so one that fails leaves the others.
    for (Pending* pending : group) {
        try {
            db.Query(SAVEPOINT, {});
            (*pending->work)(db);
            db.Query(RELEASE, {});
        } catch (...) {
            pending->failure = std::current_exception();
            try {
                db.Query(ROLLBACK_TO, {});
                db.Query(RELEASE, {});
            } catch (const StoreError&) {
            }
        }
    }
    // The answers read the state after every write of the group, which is what commits.
    for (Pending* pending : group) {
        if (pending->failure || !pending->finish) continue;
        try {
            (*pending->finish)(db, keptTop);
        } catch (...) {
            pending->failure = std::current_exception();
        }
    }
    try {
        db.Execute("COMMIT");
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        try {
            db.Execute("ROLLBACK");
        } catch (const StoreError&) {
        }
        for (Pending* pending : group) {
            if (!pending->failure) pending->failure = failure;
        }
        keptTop.clear();  // they may hold what was rolled back
    }
}

void ScoreStore::Touched(int mode, const std::string& deviceId, int64_t score) {
    if (!grouped) return;
    for (auto it = keptTop.begin(); it != keptTop.end();) {
        const std::vector<RankedPlayer>& top = *it->second;
        bool reaches = it->first.first == mode &&
                       (static_cast<int>(top.size()) < it->first.second || top.empty() || score > top.back().score ||
                        (score == top.back().score && deviceId < top.back().deviceId));
        for (size_t i = 0; !reaches && it->first.first == mode && i < top.size(); ++i) reaches = top[i].deviceId == deviceId;
        it = reaches ? keptTop.erase(it) : std::next(it);
    }
}

void ScoreStore::TouchedEverywhere(const std::string& deviceId) {
    if (!grouped) return;
    for (auto it = keptTop.begin(); it != keptTop.end();) {
        bool holds = false;
        for (const RankedPlayer& player : *it->second) holds = holds || player.deviceId == deviceId;
        it = holds ? keptTop.erase(it) : std::next(it);
    }
}

void ScoreStore::ForgetTopLists() {
    if (grouped) keptTop.clear();
}

void ScoreStore::MoveInHistograms(SqlConnection& db, int mode, std::optional<int64_t> from, int64_t to) {
    // Every writer takes the histogram rows in one order (all score rows, then all block rows,
    // each table lower key first; `from` is below `to`), so two writers never wait on each other.
    const int64_t board = mode;
    const int64_t toBucket = to / RANK_BUCKET;
    if (!from) {
        db.Query(SCORE_COUNT, {board, to, int64_t{1}});
        db.Query(BUCKET_COUNT, {board, toBucket, int64_t{1}});
        return;
    }
    db.Query(SCORE_MOVE, {board, *from, to});
    if (*from / RANK_BUCKET != toBucket) db.Query(BUCKET_MOVE, {board, *from / RANK_BUCKET, toBucket});
}

int64_t ScoreStore::RankOf(SqlConnection& db, int mode, int64_t score) {
    // Players above = blocks above + scores above in the block; the latter is read from whichever
    // end of the block is nearer (the block's count less the scores up to this one), so at most half
    // a block of score rows is summed.
    const int64_t bucket = score / RANK_BUCKET;
    const int64_t start = bucket * RANK_BUCKET;
    const int64_t end = start + RANK_BUCKET;
    if (score >= 0 && score - start < end - 1 - score) {
        return 1 + Number(db.Query(RANK_FROM_BELOW, {int64_t{mode}, bucket, score, start}).at(0).at(0));
    }
    return 1 + Number(db.Query(RANK, {int64_t{mode}, bucket, score, end}).at(0).at(0));
}

const std::shared_ptr<const std::vector<RankedPlayer>>& ScoreStore::TopList(SqlConnection& db, TopLists& lists, int mode,
                                                                            int topCount) {
    if (const auto found = lists.find({mode, topCount}); found != lists.end()) return found->second;
    // Kept only once read in full, so a failed read leaves no partial list behind.
    auto top = std::make_shared<std::vector<RankedPlayer>>();
    for (const SqlRow& row : db.Query(TOP, {int64_t{mode}, int64_t{topCount}})) {
        RankedPlayer player{row[0], row[1], Number(row[2]), static_cast<int64_t>(top->size() + 1)};
        // The list is the top of the board, so everyone above an entry is in it.
        if (!top->empty() && player.score == top->back().score) player.rank = top->back().rank;
        top->push_back(std::move(player));
    }
    return lists.emplace(std::make_pair(mode, topCount), std::move(top)).first->second;
}

Standing ScoreStore::AddScore(const std::string& deviceId, int64_t score, const std::string& name, int topCount, int mode) {
    Standing standing;
    const bool hasReaders = readerCount > 0;
    const int64_t board = mode;
    InTransaction(
        [&](SqlConnection& db) {
            standing = {};
            const SqlRows found = db.Query(FIND, {board, deviceId});
            if (found.empty()) {
                db.Query(INSERT_PLAYER, {board, deviceId, name, score});
                MoveInHistograms(db, mode, std::nullopt, score);
                standing.score = score;
                Touched(mode, deviceId, score);
            } else {
                const int64_t stored = Number(found[0][0]);
                if (score > stored) {
                    db.Query(RAISE_SCORE, {board, deviceId, score, name});
                    MoveInHistograms(db, mode, stored, score);
                    Touched(mode, deviceId, score);
                } else if (found[0][1] != name) {
                    db.Query(RENAME, {board, deviceId, name});
                    Touched(mode, deviceId, stored);
                }
                standing.score = std::max(stored, score);
            }
        },
        [&](SqlConnection& db, TopLists& lists) {
            if (!hasReaders) standing.rank = RankOf(db, mode, standing.score);
            standing.top = TopEntries(TopList(db, lists, mode, topCount));
        });
    if (hasReaders) standing.rank = ReadRank(mode, standing.score);
    return standing;
}

bool ScoreStore::UpdateName(const std::string& deviceId, const std::string& name) {
    bool known = false;
    InTransaction([&](SqlConnection& db) {
        known = Number(db.Query(KNOWN_DEVICE, {deviceId}).at(0).at(0)) > 0;
        if (known) {
            db.Query(RENAME_EVERYWHERE, {deviceId, name});
            TouchedEverywhere(deviceId);
        }
    });
    return known;
}

std::optional<RankedPlayer> ScoreStore::Find(const std::string& deviceId, int mode) {
    std::optional<RankedPlayer> player;
    InTransaction([&](SqlConnection& db) {
        player.reset();
        const SqlRows found = db.Query(FIND, {int64_t{mode}, deviceId});
        if (found.empty()) return;
        const int64_t score = Number(found[0][0]);
        player = RankedPlayer{deviceId, found[0][1], score, RankOf(db, mode, score)};
    });
    return player;
}

int64_t ScoreStore::CountPlayers() {
    int64_t count = 0;
    InTransaction([&](SqlConnection& db) { count = Number(db.Query(COUNT_PLAYERS, {}).at(0).at(0)); });
    return count;
}

int64_t ScoreStore::CountRanked() {
    int64_t count = 0;
    InTransaction([&](SqlConnection& db) { count = Number(db.Query(COUNT_RANKED, {}).at(0).at(0)); });
    return count;
}

bool ScoreStore::Ping() {
    try {
        InTransaction([&](SqlConnection& db) { db.Query(PING, {}); });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void ScoreStore::AddGeneratedPlayers(int64_t count) {
    InTransaction([&](SqlConnection& db) {
        const int64_t first = Number(db.Query(COUNT_PLAYERS, {}).at(0).at(0)) + 1;
        db.Query(GENERATE, {first, first + count - 1});
        db.Execute(REBUILD);
        ForgetTopLists();
    });
}

void ScoreStore::RebuildRanks() {
    InTransaction([&](SqlConnection& db) {
        db.Execute(REBUILD);
        ForgetTopLists();
    });
}
