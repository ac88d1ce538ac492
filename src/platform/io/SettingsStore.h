#pragma once
#include <string>

/// The engine's own stored settings: strings and integers by key, kept in "EngineSettings.json"
/// in the persistent-data folder. Loaded on first use; changes reach the disk only in Save.
/// Main thread only.
namespace SettingsStore {

/// Whether a value of either kind is stored under the key.
bool HasKey(const std::string& key);
/// The string under the key; the default when the key is absent or holds an integer.
std::string GetString(const std::string& key, const std::string& defaultValue = "");
/// The integer under the key; the default when the key is absent or holds a string.
int GetInt(const std::string& key, int defaultValue = 0);
/// Stores a string, replacing any value under the key.
void SetString(const std::string& key, const std::string& value);
/// Stores an integer, replacing any value under the key.
void SetInt(const std::string& key, int value);
/// Removes the key; nothing happens when it is absent.
void DeleteKey(const std::string& key);
/// Writes every value to the file atomically; false (and a log line) when it cannot be written.
bool Save();

/// Test hook: forgets what was loaded and any unsaved change, so that the next call loads the
/// file again from the persistent-data folder set at that time.
void ResetForTests();

}  // namespace SettingsStore
