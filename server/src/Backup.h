#pragma once
#include <string>

/// Writes a consistent copy of the SQLite database `databasePath` into `folder` (made if
/// missing, owner-only) as scores-YYYYMMDDTHHMMSSZ.sqlite3, through a connection of its own
/// (VACUUM INTO reads one snapshot, so writers go on meanwhile), and keeps the newest `keep`
/// copies. Returns the copy's path. Throws StoreError.
std::string BackUpSqlite(const std::string& databasePath, const std::string& folder, int keep);
