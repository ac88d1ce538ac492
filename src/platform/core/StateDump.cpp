/*
 * Holds named providers in a list and calls them only when a value is asked for, so nothing is
 * cached between calls. Dump gathers the sections that have a provider. At runs just the one its
 * path names and walks down into the result.
 */
#include "platform/core/StateDump.h"

#include <utility>
#include <vector>

namespace StateDump {
namespace {
std::vector<std::pair<std::string, Provider>>& Sections() {
    static std::vector<std::pair<std::string, Provider>> sections;
    return sections;
}
}  // namespace

void Register(const std::string& name, Provider provider) {
    for (auto& [n, p] : Sections())
        if (n == name) {
            // Replaced in place, so the section keeps its position in the dump.
            p = std::move(provider);
            return;
        }
    Sections().emplace_back(name, std::move(provider));
}

void Unregister(const std::string& name) {
    std::erase_if(Sections(), [&](const auto& s) { return s.first == name; });
}

nlohmann::ordered_json Dump() {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [name, provider] : Sections())
        if (provider) out[name] = provider();
    return out;
}

nlohmann::ordered_json At(const std::string& path) {
    std::vector<std::string> keys;
    for (size_t start = 0;;) {
        const size_t dot = path.find('.', start);
        // For the last key `dot` is npos, and the huge length makes substr take the rest.
        keys.push_back(path.substr(start, dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    nlohmann::ordered_json value;
    for (const auto& [name, provider] : Sections())
        if (name == keys[0] && provider) value = provider();
    for (size_t k = 1; k < keys.size() && !value.is_null(); ++k) {
        const std::string& key = keys[k];
        if (value.is_object()) {
            // Asks contains first, because indexing a missing member would insert it.
            value = value.contains(key) ? nlohmann::ordered_json(value[key]) : nlohmann::ordered_json();
        } else if (value.is_array() && !key.empty() && key.find_first_not_of("0123456789") == std::string::npos &&
                   key.size() < 9 && std::stoul(key) < value.size()) {
            // At most eight digits get here, so stoul cannot overflow.
            value = nlohmann::ordered_json(value[std::stoul(key)]);
        } else {
            value = nullptr;
        }
    }
    return value;
}

}  // namespace StateDump
