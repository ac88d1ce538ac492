#pragma once
#include <string>

/// Where the game keeps its files: the persistent-data folder (preferences, settings, device id),
/// its cache subfolder, and the assets folder. Paths carry no trailing slash.
namespace Paths {

/// Moves the persistent-data folder (--data-dir, tests); the folder is created if missing.
void SetPersistentDataPath(std::string path);
/// The persistent-data folder. Default: the user's data folder for Polygem, created if missing.
std::string PersistentDataPath();
/// The cache folder, "cache" inside the persistent-data folder; created if missing.
std::string TemporaryCachePath();

/// Points at the game's assets folder (sprites, sounds, Help/, Settings/).
void SetAssetsPath(std::string path);
/// The assets folder. Default: "assets" beside the executable, where the build puts it.
std::string AssetsPath();

/// The folder of the running program, without a trailing slash; empty when the system cannot
/// tell. Installed files are found relative to it, so a moved installation still finds them.
std::string ExecutableFolder();

}  // namespace Paths
