#pragma once
#include <optional>
#include <string>
#include <string_view>

/// The pixel size of an image file from its header alone, so a sprite's size is known before
/// its pixels are decoded. Knows PNG (the IHDR chunk) and JPEG (the first start-of-frame
/// segment); anything else, and any truncated or implausible header, gives nullopt.
namespace ImageHeader {

struct Size {
    int width, height;
};

/// Reads the size from the start of the file at `path`; nullopt when it is missing or unknown.
std::optional<Size> ReadSize(const std::string& path);
/// The size from the first bytes of a file (a JPEG's frame header may sit after its metadata
/// segments, so pass enough of it).
std::optional<Size> ParseSize(std::string_view head);

}  // namespace ImageHeader
