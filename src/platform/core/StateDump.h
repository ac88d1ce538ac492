#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

/// The state dump of scripts and tests: named sections that subsystems contribute.
/// Each provider returns its section as JSON, read at the moment of the dump.
namespace StateDump {
using Provider = std::function<nlohmann::ordered_json()>;
/// Adds or replaces the section `name`.
void Register(const std::string& name, Provider provider);
void Unregister(const std::string& name);
/// Every section, in the order they were first registered.
nlohmann::ordered_json Dump();
/// The value at a dotted path such as "ads.videoOpen" or "blocks.0.id" (section, then member
/// names or list indices), or null when there is no such value.
nlohmann::ordered_json At(const std::string& path);
}  // namespace StateDump
