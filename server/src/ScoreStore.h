#pragma once
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SqlConnection.h"

struct ServerSettings;

/// One leaderboard entry.
struct RankedPlayer {
    std::string deviceId;
    std::string name;
    int64_t score = 0;
    /// 1 = first; players with the same score share a rank.
    int64_t rank = 0;
};

/// A board's best entries, best first (ties in device id order), shared read-only by every answer
/// that reads the list unchanged: handing it out copies no entry. A list once made never changes
/// (a change makes a new one), so two answers holding the same list hold the same entries.
class TopEntries {
public:
    using Rows = std::vector<RankedPlayer>;
    TopEntries() = default;
    explicit TopEntries(std::shared_ptr<const Rows> rows) : rows(rows ? std::move(rows) : Empty()) {}
    size_t size() const { return rows->size(); }
    bool empty() const { return rows->empty(); }
    const RankedPlayer& operator[](size_t i) const { return (*rows)[i]; }
    Rows::const_iterator begin() const { return rows->begin(); }
    Rows::const_iterator end() const { return rows->end(); }
    /// The list itself: the same pointer means the same entries.
    const std::shared_ptr<const Rows>& Shared() const { return rows; }

private:
    static const std::shared_ptr<const Rows>& Empty() {
        static const std::shared_ptr<const Rows> none = std::make_shared<const Rows>();
        return none;
    }
    std::shared_ptr<const Rows> rows = Empty();
};

/// What an accepted score submission answers.
struct Standing {
    /// The best score now stored for the device.
    int64_t score = 0;
    int64_t rank = 0;
    /// The best entries of the board.
    TopEntries top;
};

/// The leaderboards: one entry (best score, name) per device id and board, in SQLite or PostgreSQL
/// with the same schema. A board is a game mode (8 to 11), or 0 for submissions that name none. Ranks come from two score histograms kept in the same transaction as the entry
/// (players per score, players per block of RANK_BUCKET scores), so a rank costs at most one
/// block of scores plus one row per block above it, however many players there are.
/// Thread-safe: each call borrows one connection from a pool for one transaction. A store of one
/// connection (SQLite) commits in groups: the calls waiting while a transaction runs go together
/// into the next one (run by a writer thread of the store's own), each in a savepoint of its own,
/// and each returns only once its group has committed.
class ScoreStore {
public:
    /// Scores per block of the coarse histogram.
    static constexpr int64_t RANK_BUCKET = 1000;

    /// Opens the store the settings name and creates the schema when missing. Throws StoreError.
    static std::unique_ptr<ScoreStore> Open(const ServerSettings& settings);
    /// A store over these connections (at least one), all to the same database.
    explicit ScoreStore(std::vector<std::unique_ptr<SqlConnection>> connections);
    ~ScoreStore();

    /// Keeps the higher of the stored and the sent score on the board `mode`, stores the sent
    /// name, and answers the device's standing on that board with its best `topCount` entries.
    Standing AddScore(const std::string& deviceId, int64_t score, const std::string& name, int topCount, int mode = 0);
    /// Renames the device's entries on every board. False when the device has none (nothing changes).
    bool UpdateName(const std::string& deviceId, const std::string& name);
    /// The device's entry on a board, if any (rank included).
    std::optional<RankedPlayer> Find(const std::string& deviceId, int mode = 0);
    /// Number of entries on all boards.
    int64_t CountPlayers();
    /// The same, from the rank histograms (cheap at any size).
    int64_t CountRanked();
    /// True when the database answers a query.
    bool Ping();
    /// Adds `count` made-up players on board 0 (device ids: the number as 32 hexadecimal digits)
    /// for load tests, then rebuilds the ranks.
    void AddGeneratedPlayers(int64_t count);
    /// Recounts both histograms from the entries.
    void RebuildRanks();

    /// Top lists already read in this transaction, by board and length (valid once its writes are done).
    using TopLists = std::map<std::pair<int, int>, std::shared_ptr<const std::vector<RankedPlayer>>>;

private:
    class Lease;
    using Work = std::function<void(SqlConnection&)>;
    using Finish = std::function<void(SqlConnection&, TopLists&)>;
    /// One call waiting for its group.
    struct Pending {
        const Work* work = nullptr;
        const Finish* finish = nullptr;
        std::exception_ptr failure;
        bool done = false;
        /// The calls of the group this one wakes once it is awake.
        Pending* wakes[2] = {nullptr, nullptr};
        std::condition_variable answered;
    };
    /// Runs `work` in one transaction on a borrowed connection, then `finish` (reads only) once
    /// every write of the transaction is done; commits, or rolls back and tries again (up to three
    /// times) when the failure is a retryable race.
    void InTransaction(const Work& work, const Finish& finish = nullptr);
    /// One attempt in the next group.
    void InGroup(const Work& work, const Finish& finish);
    void RunGroup(const std::vector<Pending*>& group);
    /// Brings a database of one board per device to the form with boards, keeping every entry.
    void MigrateToBoards();
    static const std::shared_ptr<const std::vector<RankedPlayer>>& TopList(SqlConnection& db, TopLists& lists, int mode, int topCount);
    static int64_t RankOf(SqlConnection& db, int mode, int64_t score);
    /// Moves one player in both histograms of a board from score `from` (none: a new player) to `to`.
    static void MoveInHistograms(SqlConnection& db, int mode, std::optional<int64_t> from, int64_t to);

    std::mutex mutex;
    std::condition_variable returned;
    /// Connections not lent out.
    std::vector<std::unique_ptr<SqlConnection>> idle;
    /// Group commit (a store of one connection): the calls waiting for the writer thread, which
    /// runs them a group at a time.
    bool grouped = false;
    std::mutex groupMutex;
    std::condition_variable workArrived;
    std::vector<Pending*> waiting;
    bool closing = false;
    /// The writer sleeps, waiting for calls.
    bool writerIdle = false;
    std::thread writer;
    void WriteGroups();
    void StopWriter();
    /// Group commit: the top lists read so far, kept from group to group while nothing changes
    /// them (a write of ours that could reach one drops it; a commit of another connection, seen in
    /// the database's change counter, drops all).
    TopLists keptTop;
    std::string seenDataVersion;
    /// Drops the kept lists a write of (mode, device, score) could change.
    void Touched(int mode, const std::string& deviceId, int64_t score);
    /// Drops the kept lists that hold the device, or all of them.
    void TouchedEverywhere(const std::string& deviceId);
    void ForgetTopLists();
    /// SQLite: connections that only read (ranks after a commit), lent out like the writer's.
    std::mutex readerMutex;
    std::condition_variable readerReturned;
    std::vector<std::unique_ptr<SqlConnection>> readers;
    int readerCount = 0;
    int64_t ReadRank(int mode, int64_t score);
    void PrepareAll(SqlConnection& connection);
    /// SQLite: copies the write-ahead log into the database in the background.
    std::unique_ptr<class SqliteCheckpointer> checkpointer;
};
