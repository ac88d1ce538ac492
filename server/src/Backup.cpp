#include "Backup.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <vector>

#include "SqliteConnection.h"

std::string BackUpSqlite(const std::string& databasePath, const std::string& folder, int keep) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(folder, error);
    fs::permissions(folder, fs::perms::owner_all, error);
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char name[64];
    std::strftime(name, sizeof name, "scores-%Y%m%dT%H%M%SZ.sqlite3", &utc);
    const std::string target = folder + "/" + name;
    const std::string partial = target + ".partial";
    fs::remove(partial, error);
    {
        SqliteConnection db(databasePath);
        // The target is a bound value, never part of the SQL text.
        db.Prepare(0, "VACUUM INTO $1");
        db.Query(0, {partial});
    }
    fs::rename(partial, target, error);
    if (error) throw StoreError("cannot name the copy " + target + ": " + error.message(), false);
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("scores-", 0) == 0 && entry.path().extension() == ".sqlite3") copies.push_back(entry.path());
    }
    std::sort(copies.begin(), copies.end());
    for (size_t i = 0; i + static_cast<size_t>(keep) < copies.size(); ++i) fs::remove(copies[i], error);
    return target;
}
