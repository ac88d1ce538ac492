#pragma once
#include <string>

/// The values that come with a build (server address and key, ad settings, store page, product
/// name, the preference store's key piece), read from AssetsPath()/Settings/build.json, a JSON
/// object of string, number and boolean values. Every key can be overridden from the
/// environment (see EnvironmentName). A missing or bad file logs one line; every Get then
/// returns its default unless the environment sets the key.
namespace BuildSettings {

/// The value's text (numbers as written in the file, booleans "true"/"false"), else the default.
std::string GetString(const std::string& key, const std::string& defaultValue);
/// The value as a number; the default (and a log line) when it is not one.
float GetFloat(const std::string& key, float defaultValue);
/// The value as a whole number; the default (and a log line) when it is not one.
int GetInt(const std::string& key, int defaultValue);
/// The value as a boolean ("true"/"false" in any case, or 1/0); the default (and a log line) otherwise.
bool GetBool(const std::string& key, bool defaultValue);

/// The environment variable that overrides a key: prefix POLYGEM_, dots become underscores and
/// camelCase is split, in upper case ("ads.loadDelay" → "POLYGEM_ADS_LOAD_DELAY").
std::string EnvironmentName(const std::string& key);

}  // namespace BuildSettings
