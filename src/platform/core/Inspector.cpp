/*
 * Keeps a list of named providers and, on each dump, calls them in registration order to build one
 * JSON object.
 */
#include "platform/core/Inspector.h"

#include <utility>
#include <vector>

namespace Inspector {
namespace {
std::vector<std::pair<std::string, Provider>>& Sections() {
    static std::vector<std::pair<std::string, Provider>> sections;
    return sections;
}
}  // namespace

void Register(const std::string& name, Provider provider) {
    for (auto& [n, p] : Sections())
        if (n == name) {
            // Replaces in place, so a name registered again keeps its position in the dump.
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
    // An empty provider stays registered but adds no key.
    for (const auto& [name, provider] : Sections())
        if (provider) out[name] = provider();
    return out;
}

}  // namespace Inspector
