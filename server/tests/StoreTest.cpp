/*
 * Tests the score store directly, without a server, on the store kinds that TestStore lists. A
 * plain in-memory model receives the same submissions, and helpers compare the store's scores,
 * names, ranks and top list with it. Besides the players the store keeps histograms, counts per
 * score and per block of scores, from which ranks must come out right; some tests edit the tables
 * by hand and reopen the store to see them recounted. Migration of older tables, backup copies and
 * a PostgreSQL setting are checked at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "Backup.h"
#include "PostgresConnection.h"
#include "TestStores.h"

namespace {

class StoreTest : public testing::TestWithParam<TestStore::Kind> {
protected:
    // Opening a store is left to the tests. Repeated Open() calls on one place reach the same
    // data, which the reopening tests rely on.
    TestStore place{GetParam()};
};

/// What the board must say, computed the plain way: rank = 1 + players with a higher score.
struct Model {
    std::map<std::string, std::pair<int64_t, std::string>> entries;  // device → (best, name)

    // A known device keeps its higher score but takes the new name either way: 500 "Ann" followed
    // by 300 "Anna" gives 500 "Anna".
    void Add(const std::string& device, int64_t score, const std::string& name) {
        auto [it, inserted] = entries.try_emplace(device, score, name);
        if (!inserted) it->second = {std::max(it->second.first, score), name};
    }
    // Counts just the strictly higher scores, so equal ones share a rank: 800, 500, 500, 300 rank
    // 1, 2, 2, 4.
    int64_t Rank(int64_t score) const {
        int64_t above = 0;
        for (const auto& [device, entry] : entries) above += entry.first > score ? 1 : 0;
        return above + 1;
    }
};

/// Checks a top list against the model (best first, ties in device id order).
void ExpectTop(const Model& model, const Standing& last, int topCount) {
    // Negating the score lets one ascending sort put the best first and order ties by device id:
    // (-800, b) comes before (-500, a), and that before (-500, c).
    std::vector<std::pair<int64_t, std::string>> order;
    for (const auto& [device, entry] : model.entries) order.emplace_back(-entry.first, device);
    std::sort(order.begin(), order.end());
    // A board with fewer players than topCount is listed whole. The size is asserted first because
    // the loop indexes both lists with one counter.
    ASSERT_EQ(last.top.size(), std::min<size_t>(topCount, order.size()));
    for (size_t i = 0; i < last.top.size(); ++i) {
        ASSERT_EQ(last.top[i].deviceId, order[i].second) << "row " << i;
        ASSERT_EQ(last.top[i].score, -order[i].first) << "row " << i;
        ASSERT_EQ(last.top[i].name, model.entries.at(order[i].second).second) << "row " << i;
    }
}

/// Checks every device's stored best, name and rank, and a top list, against the model.
void ExpectMatches(ScoreStore& store, const Model& model, const Standing& last, int topCount) {
    // Catches entries the model does not have, which the loop over the model's devices would miss.
    ASSERT_EQ(store.CountPlayers(), static_cast<int64_t>(model.entries.size()));
    for (const auto& [device, entry] : model.entries) {
        const std::optional<RankedPlayer> found = store.Find(device);
        ASSERT_TRUE(found) << device;
        EXPECT_EQ(found->score, entry.first) << device;
        EXPECT_EQ(found->name, entry.second) << device;
        EXPECT_EQ(found->rank, model.Rank(entry.first)) << device;
    }
    // The standing must come from the latest change to the store; an older top list would be
    // compared with newer entries.
    std::vector<std::pair<int64_t, std::string>> order;
    for (const auto& [device, entry] : model.entries) order.emplace_back(-entry.first, device);
    std::sort(order.begin(), order.end());
    ASSERT_EQ(last.top.size(), std::min<size_t>(topCount, order.size()));
    for (size_t i = 0; i < last.top.size(); ++i) {
        EXPECT_EQ(last.top[i].deviceId, order[i].second) << "row " << i;
        EXPECT_EQ(last.top[i].score, -order[i].first) << "row " << i;
        EXPECT_EQ(last.top[i].rank, model.Rank(-order[i].first)) << "row " << i;
    }
}

TEST_P(StoreTest, KeepsTheHigherScoreAndTheLatestName) {
    auto store = place.Open();
    struct Step {
        int64_t sent;
        const char* name;
        int64_t kept;
    };
    // The 300 does not lower 500 but still renames, the second 800 changes nothing but the name,
    // and 0 is a valid score that leaves 800 in place.
    const Step steps[] = {{500, "Ann", 500}, {300, "Anna", 500}, {800, "Anne", 800}, {800, "Ánne", 800}, {0, "A", 800}};
    for (const Step& step : steps) {
        const Standing standing = store->AddScore("device-a", step.sent, step.name, 50);
        EXPECT_EQ(standing.score, step.kept) << step.sent;
        EXPECT_EQ(standing.rank, 1);
        ASSERT_EQ(standing.top.size(), 1u);
        EXPECT_EQ(standing.top[0].name, step.name);
        EXPECT_EQ(standing.top[0].score, step.kept);
    }
    // Reopening finds the same entry: it was committed.
    auto reopened = place.Open();
    // The first store is still open, so this second one must get the entry from the database and
    // not from the first one's memory.
    const std::optional<RankedPlayer> found = reopened->Find("device-a");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->score, 800);
    EXPECT_EQ(found->name, "A");
    EXPECT_EQ(reopened->CountPlayers(), 1);
}

TEST_P(StoreTest, UpdateNameRenamesOnlyAKnownDevice) {
    auto store = place.Open();
    store->AddScore("device-a", 40, "Old", 50);
    EXPECT_TRUE(store->UpdateName("device-a", "New name ✓"));
    // An unknown device gives false and must not be added, which the count of one below confirms.
    EXPECT_FALSE(store->UpdateName("device-b", "Nobody"));
    EXPECT_EQ(store->Find("device-a")->name, "New name ✓");
    EXPECT_EQ(store->Find("device-a")->score, 40);
    EXPECT_FALSE(store->Find("device-b"));
    EXPECT_EQ(store->CountPlayers(), 1);
}

TEST_P(StoreTest, RanksAndTiesWithManyDevices) {
    auto store = place.Open();
    Model model;
    // The fixed seed gives the same sequence in each run, so a step that fails can be repeated.
    std::mt19937 random(7);
    // Few distinct scores, so ties are common; some scores cross the histogram's block edges.
    const int64_t scores[] = {0, 1, 5, 999, 1000, 1001, 1999, 2000, 2500, 40000, 40000, 123456};
    Standing last;
    for (int i = 0; i < 600; ++i) {
        // With 600 submissions over at most 150 devices, most are repeats, which exercises both
        // raised and ignored scores.
        const std::string device = "device-" + std::to_string(random() % 150);
        // About a quarter of the scores get 0 to 2 added, so 999 may become 1000 or 1001 and land
        // in the next block.
        const int64_t score = scores[random() % std::size(scores)] + (random() % 4 == 0 ? random() % 3 : 0);
        const std::string name = "P" + std::to_string(i);
        last = store->AddScore(device, score, name, 20);
        model.Add(device, score, name);
        ASSERT_EQ(last.score, model.entries[device].first);
        ASSERT_EQ(last.rank, model.Rank(last.score)) << "after step " << i;
        // Checking after each step names the first one that goes wrong. The wrapper is needed
        // because an ASSERT inside ExpectTop leaves that function alone and not this test.
        ASSERT_NO_FATAL_FAILURE(ExpectTop(model, last, 20)) << "after step " << i;
    }
    ExpectMatches(*store, model, last, 20);
    // Tied entries of the top list share their rank and the next rank skips: 1, 2, 2, 4 …
    bool sawTie = false;
    for (size_t i = 1; i < last.top.size(); ++i) {
        if (last.top[i].score == last.top[i - 1].score) {
            sawTie = true;
            EXPECT_EQ(last.top[i].rank, last.top[i - 1].rank);
        } else {
            // The index counts from zero, so i entries stand above this one: after ranks 1, 2, 2
            // the entry at index 3 has rank 4.
            EXPECT_EQ(last.top[i].rank, static_cast<int64_t>(i + 1));
        }
    }
    // Without a tie in the list the equal-rank check above would not have run and the test would
    // prove less than it says.
    EXPECT_TRUE(sawTie);
}

TEST_P(StoreTest, ConcurrentWritersKeepRanksExact) {
    auto store = place.Open();
    // Each thread owns some devices and raises them in random steps; all share the histogram rows.
    constexpr int THREADS = 4;
    // One model per thread needs no lock. The device names start with the thread's number, so the
    // models share no device and can be merged afterwards.
    std::vector<Model> models(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        // The thread number is captured by value because the loop goes on changing it while the
        // threads run.
        threads.emplace_back([&, t] {
            std::mt19937 random(100 + t);
            for (int i = 0; i < 150; ++i) {
                const std::string device = "t" + std::to_string(t) + "-" + std::to_string(random() % 20);
                // Scores from 0 to 2999 fall into three blocks, so the threads keep updating the
                // same block counts.
                const int64_t score = static_cast<int64_t>(random() % 3000);
                store->AddScore(device, score, "N", 10);
                models[t].Add(device, score, "N");
            }
        });
    }
    // The models may be read only after the threads that write them have ended.
    for (std::thread& thread : threads) thread.join();
    Model all;
    for (const Model& model : models) all.entries.insert(model.entries.begin(), model.entries.end());
    // A score of 0 cannot raise a best; the call is made to get a top list from after the threads
    // finished.
    ExpectMatches(*store, all, store->AddScore("t0-0", 0, "N", 10), 10);
}

TEST_P(StoreTest, RecountsRanksThatDisagreeWithTheEntries) {
    {
        // The inner block closes this store before the table is edited, so the next Open() starts
        // from what the database holds.
        auto store = place.Open();
        for (int i = 0; i < 30; ++i) store->AddScore("d" + std::to_string(i), i * 100, "N", 5);
    }
    // An entry removed by hand leaves the histograms one player too many.
    place.Execute("DELETE FROM players WHERE device_id = 'd29'");
    auto store = place.Open();
    // The scores are 0, 100 up to 2900, and the removed d29 was first. Now d28 leads and d0 has 28
    // players above it, so rank 29; the stale counts would give 2 and 30.
    EXPECT_EQ(store->Find("d28")->rank, 1);
    EXPECT_EQ(store->Find("d0")->rank, 29);
}

TEST_P(StoreTest, GeneratedPlayersAreRanked) {
    auto store = place.Open();
    store->AddGeneratedPlayers(2000);
    EXPECT_EQ(store->CountPlayers(), 2000);
    const Standing best = store->AddScore("champion", 1000000, "Champion", 3);
    EXPECT_EQ(best.rank, 1);
    const Standing low = store->AddScore("beginner", 0, "Beginner", 3);
    // The generated scores are not known here, so the exact rank is not either. The champion alone
    // guarantees a rank below first, and Find must then agree with the reply.
    EXPECT_GT(low.rank, 1);
    EXPECT_EQ(store->Find("beginner")->rank, low.rank);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, testing::ValuesIn(TestStore::All()),
                         [](const testing::TestParamInfo<TestStore::Kind>& info) { return TestStore::Name(info.param); });

}  // namespace

namespace {

class BoardStoreTest : public testing::TestWithParam<TestStore::Kind> {
protected:
    // Not opened by the fixture, since the migration test has to create its old tables before a
    // store first looks at them.
    TestStore place{GetParam()};
};

// The old tables have no column for the board. A block covers 1000 points, so the scores 5000, 700
// and 1200 are counted in blocks 5, 0 and 1.
TEST_P(BoardStoreTest, ADatabaseOfOneBoardIsMigratedInPlace) {
    // The tables as they were before boards, with a few entries and their histograms.
    place.Execute(
        "CREATE TABLE players (device_id TEXT PRIMARY KEY, player_name TEXT NOT NULL, score BIGINT NOT NULL);"
        "CREATE INDEX players_by_score ON players (score DESC, device_id);"
        "CREATE TABLE rank_scores (score BIGINT PRIMARY KEY, n BIGINT NOT NULL);"
        "CREATE TABLE rank_buckets (bucket BIGINT PRIMARY KEY, n BIGINT NOT NULL);"
        "INSERT INTO players VALUES ('old-a', 'Ann', 5000), ('old-b', 'Bob', 700), ('old-c', 'Cid', 1200);"
        "INSERT INTO rank_scores VALUES (5000, 1), (700, 1), (1200, 1);"
        "INSERT INTO rank_buckets VALUES (5, 1), (0, 1), (1, 1);");
    for (int open = 0; open < 2; ++open) {  // the second start finds the new form and changes nothing
        auto store = place.Open();
        EXPECT_EQ(store->CountPlayers(), 3);
        const std::optional<RankedPlayer> bob = store->Find("old-b");
        ASSERT_TRUE(bob);
        EXPECT_EQ(bob->name, "Bob");
        EXPECT_EQ(bob->score, 700);
        // Both 5000 and 1200 are above Bob's 700, so he is third, as before the migration.
        EXPECT_EQ(bob->rank, 3);
        EXPECT_EQ(store->Find("old-a")->rank, 1);
    }
    auto store = place.Open();
    // The old entries are the board of requests without a mode; each mode starts empty.
    const Standing moded = store->AddScore("old-b", 10, "Bob", 10, 9);
    // Bob is alone on board 9, so even a score of 10 ranks first there, and his 700 on the old
    // board stays untouched.
    EXPECT_EQ(moded.rank, 1);
    EXPECT_EQ(moded.top.size(), 1u);
    EXPECT_EQ(store->Find("old-b")->score, 700);
    const Standing plain = store->AddScore("old-b", 800, "Bob", 10);
    // The new 800 replaces 700 but is still below 1200, so the rank remains 3.
    EXPECT_EQ(plain.rank, 3);
    EXPECT_EQ(plain.top.size(), 3u);
}

TEST_P(BoardStoreTest, TheTopListFollowsRenamesAndOtherWriters) {
    auto store = place.Open();
    // The scores run from 0 to 700, so the top three are d7, d6 and d5. Player d0 is outside them,
    // and sending its 0 again reads the list without changing it.
    for (int i = 0; i < 8; ++i) store->AddScore("d" + std::to_string(i), 100 * i, "N" + std::to_string(i), 3);
    EXPECT_EQ(store->AddScore("d0", 0, "N0", 3).top[0].name, "N7");
    ASSERT_TRUE(store->UpdateName("d7", "Seven"));
    EXPECT_EQ(store->AddScore("d0", 0, "N0", 3).top[0].name, "Seven");
    // Another connection (another server process on the same file) changes the top.
    place.Execute("UPDATE players SET score = 5000, player_name = 'Outside' WHERE device_id = 'd1'");
    // Emptied counts no longer agree with the players, which is what makes the next Open() count
    // them anew.
    place.Execute("DELETE FROM rank_scores; DELETE FROM rank_buckets;");
    store = place.Open();  // recounts the histograms, which the hand-made change upset
    EXPECT_EQ(store->AddScore("d0", 0, "N0", 3).top[0].name, "Outside");
    // Changes a name and no score, so the counts stay right and the open store must show it
    // without being reopened.
    place.Execute("UPDATE players SET player_name = 'Elsewhere' WHERE device_id = 'd1'");
    const Standing standing = store->AddScore("d0", 0, "N0", 3);
    EXPECT_EQ(standing.top[0].name, "Elsewhere");
    EXPECT_EQ(standing.top[0].score, 5000);
}

INSTANTIATE_TEST_SUITE_P(Stores, BoardStoreTest, testing::ValuesIn(TestStore::All()),
                         [](const testing::TestParamInfo<TestStore::Kind>& info) { return TestStore::Name(info.param); });

TEST(SqliteBackupTest, ACopyHoldsEveryCommittedEntryAndOldCopiesGo) {
    TestStore place(TestStore::Kind::Sqlite);
    auto store = place.Open();
    // Odd numbers go to board 9 and even ones to board 0, so the copy has to hold both boards to
    // reach 50 entries; d7 is therefore looked up on board 9.
    for (int i = 0; i < 50; ++i) store->AddScore("d" + std::to_string(i), i, "N", 5, i % 2 ? 9 : 0);
    const std::string folder = place.Folder() + "/backups";
    std::filesystem::create_directories(folder);
    // The dates in these names are older than the new copy's, so with a limit of two, four files
    // shrink to the new copy and one of these.
    for (int i = 0; i < 3; ++i) std::ofstream(folder + "/scores-2000010" + std::to_string(i) + "T000000Z.sqlite3") << "old";
    const std::string copy = BackUpSqlite(place.Settings().SqlitePath(), folder, 2);
    ServerSettings settings = place.Settings();
    // Opens the copy as an ordinary store, which shows that it is a complete database and not just
    // a file.
    settings.database = "sqlite:" + copy;
    auto restored = ScoreStore::Open(settings);
    EXPECT_EQ(restored->CountPlayers(), 50);
    EXPECT_EQ(restored->Find("d7", 9)->score, 7);
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) copies += entry.path().extension() == ".sqlite3";
    EXPECT_EQ(copies, 2);
    EXPECT_TRUE(std::filesystem::exists(copy));
}

TEST(PostgresDurabilityTest, CommitsWaitForTheirWalFlush) {
    TestStore place(TestStore::Kind::Postgres);
    // Reads the setting through the program's own connection class, since a session can have a
    // value that differs from the server's default. With "on", PostgreSQL reports a commit after
    // its log record is flushed to disk.
    PostgresConnection connection(place.Settings().database);
    connection.Prepare(0, "SHOW synchronous_commit");
    // The statement number must match the one prepared above; the answer is a single row with one
    // column.
    EXPECT_EQ(connection.Query(0, {}).at(0).at(0), "on");
}

}  // namespace
