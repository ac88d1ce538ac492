/*
 * Looks for a text asset under several extensions and returns the first that can be read. A
 * missing candidate is skipped silently; one that exists but fails to read is logged and the
 * search continues.
 */
#include "platform/io/TextAssets.h"

#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace TextAssets {

std::optional<std::string> Load(const std::string& path) {
    const std::string base = Paths::AssetsPath() + "/" + path;
    for (const char* extension : {"", ".json", ".txt"}) {
        const std::string full = base + extension;
        if (!Files::Exists(full)) continue;
        std::string why;
        if (std::optional<std::string> text = Files::ReadAll(full, Files::DEFAULT_MAX_BYTES, &why)) return text;
        Log::Warning("TextAssets: " + full + " " + why);
    }
    return std::nullopt;
}

}  // namespace TextAssets
