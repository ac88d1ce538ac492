#pragma once
#include <optional>
#include <string>

/// Text resources of the assets folder, named by path without extension.
namespace TextAssets {

/// Text of AssetsPath()/path, trying the path as given, then with ".json", then with ".txt"
/// ("Help/help_start_0" finds Help/help_start_0.json); nullopt when none can be read.
std::optional<std::string> Load(const std::string& path);

}  // namespace TextAssets
