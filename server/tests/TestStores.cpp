/*
 * Gives each test a throwaway database and clears it away afterwards. The constructor makes a
 * unique folder and, for PostgreSQL, a unique schema, and writes both into the settings. Open and
 * Execute read those settings, so they reach the same data.
 */
#include "TestStores.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "PostgresConnection.h"
#include "SqliteConnection.h"

namespace {

// A missing or empty file gives an empty string, which the constructor takes as no server.
std::string ReadConninfo() {
    std::ifstream file(SCORES_PG_CONNINFO_FILE);
    std::string line;
    std::getline(file, line);
    return line;
}

}  // namespace

TestStore::TestStore(Kind kind) : kind(kind) {
    // The process id separates test programs running side by side, the counter separates objects
    // within one: 4711_0, 4711_1.
    static std::atomic<int> counter{0};
    const std::string unique = std::to_string(::getpid()) + "_" + std::to_string(counter++);
    folder = (std::filesystem::temp_directory_path() / ("polygem-scores-test-" + unique)).string();
    std::filesystem::create_directories(folder);
    settings.dataDir = folder;
    settings.keyFile = folder + "/key";
    settings.threads = 4;
    if (kind == Kind::Postgres) {
        adminConninfo = ReadConninfo();
        // The failure is recorded and `schema` stays empty, so the destructor has nothing to drop.
        if (adminConninfo.empty()) {
            ADD_FAILURE() << "no PostgreSQL for the tests: ctest starts one (the scores_postgres fixture); by hand run "
                             "server/tools/pg-temp.sh start "
                          << std::filesystem::path(SCORES_PG_CONNINFO_FILE).parent_path().string();
            return;
        }
        schema = "test_" + unique;
        PostgresConnection(adminConninfo).Execute("CREATE SCHEMA " + schema);
        // The search path sends unqualified table names, such as `players` in a test's SQL, to
        // this schema.
        settings.database = adminConninfo + " options='-csearch_path=" + schema + "'";
    } else {
        settings.database = "sqlite:" + folder + "/scores.sqlite3";
    }
}

TestStore::~TestStore() {
    if (!schema.empty()) {
        // An exception leaving a destructor would end the whole test program.
        try {
            PostgresConnection(adminConninfo).Execute("DROP SCHEMA " + schema + " CASCADE");
        } catch (const StoreError&) {
        }
    }
    // With an error code, remove_all reports a failure there and doesn't throw.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::unique_ptr<ScoreStore> TestStore::Open() const { return ScoreStore::Open(settings); }

void TestStore::Execute(const std::string& sql) const {
    if (kind == Kind::Postgres) {
        PostgresConnection(settings.database).Execute(sql);
    } else {
        SqliteConnection(settings.SqlitePath()).Execute(sql);
    }
}
