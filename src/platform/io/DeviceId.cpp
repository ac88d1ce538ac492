#include "platform/io/DeviceId.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>

#include "ScoreRules.h"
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

/// Longest DeviceId.txt read: an identifier and a line break, with room to spare.
constexpr std::size_t MAX_FILE_BYTES = 4096;

/// A stored identifier has the form the game makes and the score server accepts (32 lowercase
/// hexadecimal digits); a trailing line break or blank is allowed.
std::optional<std::string> Parse(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (!ScoreRules::IsValidDeviceId(text)) return std::nullopt;
    return text;
}

/// The stored identifier; nullopt with the reason in `why` when there is none that can be used.
std::optional<std::string> Read(const std::string& path, std::string* why = nullptr) {
    const std::optional<std::string> text = Files::ReadAll(path, MAX_FILE_BYTES, why);
    if (!text) return std::nullopt;
    std::optional<std::string> id = Parse(*text);
    if (!id && why) *why = "is not 32 lowercase hexadecimal digits";
    return id;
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
    std::string why;
    std::optional<std::string> id = Read(path, &why);
    if (!id) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) Log::Warning("DeviceId: " + path + " " + why + "; making a new identifier");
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
