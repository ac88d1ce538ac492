#include "platform/io/DeviceId.h"

#include <cstdint>
#include <cstdio>
#include <random>

#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace DeviceId {
namespace {

/// Data folder and identifier of the last Get, so one run keeps one identifier even when the
/// file cannot be written.
std::string cachedFolder;
std::string cachedId;

std::string FilePath(const std::string& folder) { return folder + "/DeviceId.txt"; }

/// A stored identifier is one word of printable ASCII; a trailing line break is allowed.
std::optional<std::string> Parse(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text.empty()) return std::nullopt;
    for (const char c : text) {
        if (c <= ' ' || c > '~') return std::nullopt;
    }
    return text;
}

std::optional<std::string> Read(const std::string& path) {
    if (!Files::Exists(path)) return std::nullopt;
    const std::optional<std::string> text = Files::ReadAll(path);
    return text ? Parse(*text) : std::nullopt;
}

/// Drawn from the operating system, not from the game's seeded source: a fixed --seed must
/// neither repeat identifiers across devices nor shift the game's random sequence.
std::string MakeId() {
    std::random_device device;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<std::uint32_t>(device()));
        id += part;
    }
    return id;
}

}  // namespace

std::string Get() {
    const std::string folder = Paths::PersistentDataPath();
    if (folder == cachedFolder && !cachedId.empty()) return cachedId;
    const std::string path = FilePath(folder);
    std::optional<std::string> id = Read(path);
    if (!id) {
        if (Files::Exists(path)) Log::Warning("DeviceId: " + path + " is unreadable or damaged; making a new identifier");
        id = MakeId();
        if (!Files::WriteAtomic(path, *id)) {
            Log::Warning("DeviceId: cannot write " + path + "; the new identifier lasts for this run only");
        }
    }
    cachedFolder = folder;
    cachedId = *id;
    return cachedId;
}

std::optional<std::string> Peek() { return Read(FilePath(Paths::PersistentDataPath())); }

}  // namespace DeviceId
