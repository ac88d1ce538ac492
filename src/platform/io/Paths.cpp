/*
 * Resolves the data, cache and assets folders, taking the defaults from SDL. The data and assets
 * paths are worked out on first request and then kept, unless a setter has already filled them; a
 * later setter call replaces them.
 */
#include "platform/io/Paths.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

#include "platform/core/Log.h"

namespace Paths {
namespace {

/// Empty until set or first asked for.
std::string dataPath;
std::string assetsPath;

// Keeps a lone "/", which would otherwise become empty; "/data//" gives "/data".
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

void MakeFolder(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) Log::Warning("Paths: cannot create folder " + path + ": " + error.message());
}

std::string DefaultDataPath() {
    char* pref = SDL_GetPrefPath("Polygem", "polygem");  // made by SDL if missing
    if (pref == nullptr) {
        Log::Error(std::string("Paths: no user data folder (") + SDL_GetError() + "); using the working folder");
        return ".";
    }
    std::string path = WithoutTrailingSlash(pref);
    // The caller must free SDL's buffer; path already holds its own copy.
    SDL_free(pref);
    return path;
}

std::string DefaultAssetsPath() {
    const std::string base = ExecutableFolder();
    // Without a base folder the path is relative, since prefixing would give "/assets" at the
    // root.
    return base.empty() ? "assets" : base + "/assets";
}

}  // namespace

std::string ExecutableFolder() {
    char* base = SDL_GetBasePath();
    if (base == nullptr) return {};
    std::string path = WithoutTrailingSlash(base);
    SDL_free(base);
    return path;
}

void SetPersistentDataPath(std::string path) {
    dataPath = WithoutTrailingSlash(std::move(path));
    MakeFolder(dataPath);
}

std::string PersistentDataPath() {
    if (dataPath.empty()) dataPath = DefaultDataPath();
    return dataPath;
}

std::string TemporaryCachePath() {
    std::string path = PersistentDataPath() + "/cache";
    // Made on each call, so the cache follows a change of the data path.
    MakeFolder(path);
    return path;
}

void SetAssetsPath(std::string path) { assetsPath = WithoutTrailingSlash(std::move(path)); }

std::string AssetsPath() {
    if (assetsPath.empty()) assetsPath = DefaultAssetsPath();
    return assetsPath;
}

}  // namespace Paths
