#pragma once
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

/// Whether `program` is an executable file in one of the folders of PATH, for tests that run
/// a tool such as openssl and skip without it.
inline bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}
