/*
 * Keeps settings in an in-memory JSON table that is filled from disk once and written back as a
 * whole. Every public call except ResetForTests goes through Load first, which returns at once
 * after its first run, so callers need no start-up step. Load admits just the value types the
 * getters can return, and tries to rename a file it cannot use so that the next Save does not
 * replace it.
 */
#include "platform/io/SettingsStore.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>

#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "platform/io/Paths.h"

namespace SettingsStore {
namespace {

constexpr const char* FILE_NAME = "EngineSettings.json";

bool loaded = false;
/// File the values came from; Save writes back to it.
std::string filePath;
/// Every value, a JSON string or a JSON integer within 32 bits.
Json::Value table = Json::Value::object();

bool IsInt(const Json::Value& value) {
    // Unsigned values are tested first, because one above the int64_t range would wrap in the
    // signed read below and could pass as in range. 2147483647 is accepted, 2147483648 is not.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
    if (!value.is_number_integer()) return false;
    const std::int64_t number = value.get<std::int64_t>();
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

void KeepAside(const std::string& reason) {
    const std::string aside = filePath + ".bad";
    const bool kept = Files::Rename(filePath, aside);
    Log::Warning("SettingsStore: " + filePath + " " + reason + "; starting empty" +
                 (kept ? ", the file is kept as " + aside : ", and it could not be moved aside"));
}

void Load() {
    if (loaded) return;
    // Set before any work, so a missing or rejected file leaves an empty table and is not tried
    // again on the next call.
    loaded = true;
    filePath = Paths::PersistentDataPath() + "/" + FILE_NAME;
    table = Json::Value::object();
    std::error_code ec;
    if (!std::filesystem::exists(filePath, ec)) return;
    std::string why;
    // The size and the kind of file are checked before a byte is read.
    const std::optional<std::string> text = Files::ReadAll(filePath, Json::Limits{}.maxBytes, &why);
    if (!text) return KeepAside(why.empty() ? "cannot be read" : why);
    const std::optional<Json::Value> parsed = Json::Parse(*text, &why);
    if (!parsed) return KeepAside("is " + why);
    if (!parsed->is_object()) return KeepAside("is not a JSON object");
    for (const auto& item : parsed->items()) {
        if (item.value().is_string() || IsInt(item.value())) {
            table[item.key()] = item.value();
        } else {
            // The entry stays out of the table, so the next successful Save also drops it from the
            // file.
            Log::Warning("SettingsStore: skipped \"" + item.key() + "\" in " + filePath +
                         ": not a string or a 32-bit integer");
        }
    }
}

}  // namespace

bool HasKey(const std::string& key) {
    Load();
    return table.contains(key);
}

std::string GetString(const std::string& key, const std::string& defaultValue) {
    Load();
    const auto found = table.find(key);
    return found != table.end() && found->is_string() ? found->get<std::string>() : defaultValue;
}

int GetInt(const std::string& key, int defaultValue) {
    Load();
    const auto found = table.find(key);
    // Load and SetInt admit no integer outside the range of int, so this conversion cannot
    // truncate.
    return found != table.end() && found->is_number_integer() ? found->get<int>() : defaultValue;
}

void SetString(const std::string& key, const std::string& value) {
    Load();
    table[key] = value;
}

void SetInt(const std::string& key, int value) {
    Load();
    table[key] = value;
}

void DeleteKey(const std::string& key) {
    Load();
    table.erase(key);
}

bool Save() {
    // Without this, a Save made before any other call would have no path and an empty table.
    Load();
    std::string reason;
    if (Files::WriteAtomic(filePath, Json::Write(table), &reason)) return true;
    Log::Warning("SettingsStore: saving " + filePath + " failed (" + reason +
                 "); the values stay in memory and the next save tries again");
    return false;
}

void ResetForTests() {
    loaded = false;
    filePath.clear();
    table = Json::Value::object();
}

}  // namespace SettingsStore
