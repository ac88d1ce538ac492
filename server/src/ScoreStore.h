#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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

/// What an accepted score submission answers.
struct Standing {
    /// The best score now stored for the device.
    int64_t score = 0;
    int64_t rank = 0;
    /// The best entries, best first (ties in device id order).
    std::vector<RankedPlayer> top;
};

/// The leaderboard: one entry (best score, name) per device id, in SQLite or PostgreSQL with the
/// same schema. Ranks come from two score histograms kept in the same transaction as the entry
/// (players per score, players per block of RANK_BUCKET scores), so a rank costs at most one
/// block of scores plus one row per block above it, however many players there are.
/// Thread-safe: each call borrows one connection from a pool for one transaction.
class ScoreStore {
public:
    /// Scores per block of the coarse histogram.
    static constexpr int64_t RANK_BUCKET = 1000;

    /// Opens the store the settings name and creates the schema when missing. Throws StoreError.
    static std::unique_ptr<ScoreStore> Open(const ServerSettings& settings);
    /// A store over these connections (at least one), all to the same database.
    explicit ScoreStore(std::vector<std::unique_ptr<SqlConnection>> connections);

    /// Keeps the higher of the stored and the sent score, stores the sent name, and answers the
    /// device's standing with the best `topCount` entries.
    Standing AddScore(const std::string& deviceId, int64_t score, const std::string& name, int topCount);
    /// Renames the device's entry. False when the device has none (nothing changes).
    bool UpdateName(const std::string& deviceId, const std::string& name);
    /// The device's entry, if any (rank included).
    std::optional<RankedPlayer> Find(const std::string& deviceId);
    /// Number of entries.
    int64_t CountPlayers();
    /// Adds `count` made-up players (device ids "gen-N") for load tests, then rebuilds the ranks.
    void AddGeneratedPlayers(int64_t count);
    /// Recounts both histograms from the entries.
    void RebuildRanks();

private:
    class Lease;
    /// Runs `work` in one transaction on a borrowed connection; commits, or rolls back and
    /// tries again (up to three times) when the failure is a retryable race.
    void InTransaction(const std::function<void(SqlConnection&)>& work);
    /// Parameters of the rank sums for `score`: its block, itself, the first score of the next block.
    static std::vector<SqlValue> RankParameters(int64_t score);
    int64_t RankOf(SqlConnection& db, int64_t score);
    /// Moves one player in both histograms from score `from` (none: a new player) to `to`.
    void MoveInHistograms(SqlConnection& db, std::optional<int64_t> from, int64_t to);

    std::mutex mutex;
    std::condition_variable returned;
    /// Connections not lent out.
    std::vector<std::unique_ptr<SqlConnection>> idle;
};
