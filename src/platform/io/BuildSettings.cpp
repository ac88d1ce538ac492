/*
 * Looks up settings by key as text, then converts them to the type asked for. Each getter goes
 * through Find, which makes sure the JSON file of the current assets folder has been read, prefers
 * an environment variable over the file and yields nothing when neither has the key. The numeric
 * and boolean getters convert anew on each call, and text that does not convert gives the caller's
 * default.
 */
#include "platform/io/BuildSettings.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
#include "platform/io/Files.h"
#include "platform/io/Json.h"
#include "platform/io/Paths.h"

namespace BuildSettings {
namespace {

/// Assets folder the values were read from; a different folder is read afresh.
std::optional<std::string> loadedFrom;
/// Each value of the file as text.
std::unordered_map<std::string, std::string> values;

void Load() {
    const std::string assets = Paths::AssetsPath();
    if (loadedFrom == assets) return;
    // Recorded before the read, so a missing or malformed file is warned about once and not
    // retried on each lookup.
    loadedFrom = assets;
    values.clear();
    const std::string path = assets + "/Settings/build.json";
    std::string why;
    const std::optional<std::string> text = Files::ReadAll(path, Json::Limits{}.maxBytes, &why);
    if (!text) {
        Log::Warning("BuildSettings: " + path + " " + why + "; every setting takes its default");
        return;
    }
    // Stands as the reason when the text parses but holds, say, an array.
    why = "not a JSON object";
    const std::optional<Json::Value> json = Json::Parse(*text, &why);
    if (!json || !json->is_object()) {
        Log::Warning("BuildSettings: " + path + " is " + why + "; every setting takes its default");
        return;
    }
    for (const auto& item : json->items()) {
        const Json::Value& value = item.value();
        if (value.is_string()) {
            values[item.key()] = value.get<std::string>();
        } else if (value.is_number() || value.is_boolean()) {
            // dump gives the JSON text, 1 as "1" and true as "true", so GetBool reads them just
            // like the quoted strings.
            values[item.key()] = value.dump();
        } else {
            Log::Warning("BuildSettings: \"" + item.key() + "\" in " + path + " is not a string, number or boolean; ignored");
        }
    }
}

std::optional<std::string> Find(const std::string& key) {
    Load();
    // Read afresh on each lookup, so a change to the environment shows at once. A variable set to
    // nothing still counts as set and hides the file's value.
    if (const char* environment = std::getenv(EnvironmentName(key).c_str())) return std::string(environment);
    const auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Logs on each call that meets a bad value; expected completes the sentence, as in "a number".
template <class T>
T Fallback(const std::string& key, const char* expected, T defaultValue) {
    // The value itself is not logged: some settings are keys.
    Log::Warning("BuildSettings: \"" + key + "\" is not " + expected + "; using the default");
    return defaultValue;
}

}  // namespace

std::string GetString(const std::string& key, const std::string& defaultValue) {
    return Find(key).value_or(defaultValue);
}

float GetFloat(const std::string& key, float defaultValue) {
    const std::optional<std::string> text = Find(key);
    if (!text) return defaultValue;
    if (const std::optional<float> number = Numbers::Parse<float>(*text)) return *number;
    return Fallback(key, "a number", defaultValue);
}

int GetInt(const std::string& key, int defaultValue) {
    const std::optional<std::string> text = Find(key);
    if (!text) return defaultValue;
    if (const std::optional<int> number = Numbers::Parse<int>(*text)) return *number;
    return Fallback(key, "a whole number", defaultValue);
}

bool GetBool(const std::string& key, bool defaultValue) {
    const std::optional<std::string> text = Find(key);
    if (!text) return defaultValue;
    const std::string lower = Lower(*text);
    if (lower == "true" || lower == "1") return true;
    if (lower == "false" || lower == "0") return false;
    return Fallback(key, "a boolean", defaultValue);
}

std::string EnvironmentName(const std::string& key) {
    std::string name = "POLYGEM_";
    for (std::size_t i = 0; i < key.size(); ++i) {
        // The cctype functions need an unsigned value; a negative char would be undefined
        // behaviour.
        const auto c = static_cast<unsigned char>(key[i]);
        const unsigned char previous = i > 0 ? static_cast<unsigned char>(key[i - 1]) : 0;
        // Splits only where a capital follows a lower-case letter or digit, so a run of capitals
        // stays whole: storeURL becomes POLYGEM_STORE_URL. The first character has 0 before it and
        // gets no extra underscore.
        if (std::isupper(c) && (std::islower(previous) || std::isdigit(previous))) name += '_';
        name += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
    }
    return name;
}

}  // namespace BuildSettings
