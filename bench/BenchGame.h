#pragma once
// The game set up as the benchmarks run it: headless, one mode and seed, the built assets, and a
// data folder of its own emptied first, so no saved game or score from an earlier run changes
// what is measured.
#include <filesystem>

#include "app/Options.h"

#ifndef POLYGEM_DEFAULT_ASSETS
#define POLYGEM_DEFAULT_ASSETS "assets"
#endif

inline Options BenchOptions(int mode, unsigned seed, const char* folder) {
    Options o;
    o.headless = true;
    o.mode = mode;
    o.seed = seed;
    o.assetsDir = POLYGEM_DEFAULT_ASSETS;
    o.dataDir = (std::filesystem::temp_directory_path() / folder).string();
    std::filesystem::remove_all(o.dataDir);
    return o;
}
