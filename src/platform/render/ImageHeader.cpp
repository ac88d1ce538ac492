#include "platform/render/ImageHeader.h"

#include <fstream>

#include "platform/io/Files.h"

namespace ImageHeader {
namespace {
/// Larger pictures than this are taken for a damaged header.
constexpr long MAX_SIDE = 16384;
/// How much of a file is searched for a JPEG's frame header: metadata (EXIF, ICC profiles,
/// thumbnails) usually comes first and may be long.
constexpr std::streamsize HEAD_BYTES = 256 * 1024;

unsigned Byte(std::string_view s, size_t at) { return static_cast<unsigned char>(s[at]); }
long Be16(std::string_view s, size_t at) { return static_cast<long>(Byte(s, at) << 8 | Byte(s, at + 1)); }
long Be32(std::string_view s, size_t at) { return Be16(s, at) << 16 | Be16(s, at + 2); }

std::optional<Size> Checked(long w, long h) {
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) return std::nullopt;
    return Size{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<Size> PngSize(std::string_view s) {
    if (s.size() < 24 || s.substr(12, 4) != "IHDR") return std::nullopt;
    return Checked(Be32(s, 16), Be32(s, 20));
}

/// Walks the segments after the start-of-image marker up to the first frame header (SOF0–SOF15
/// but DHT, JPG and DAC, which share the range); the scan data starts after SOS, so a file that
/// reaches it without a frame header is damaged.
std::optional<Size> JpegSize(std::string_view s) {
    size_t at = 2;
    while (at + 4 <= s.size()) {
        if (Byte(s, at) != 0xFF) return std::nullopt;
        const unsigned marker = Byte(s, at + 1);
        if (marker == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
            at += 2;
            continue;
        }
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return std::nullopt;
        const long length = Be16(s, at + 2);
        if (length < 2) return std::nullopt;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // length, precision, height, width
            if (length < 8 || at + 9 > s.size()) return std::nullopt;
            return Checked(Be16(s, at + 7), Be16(s, at + 5));
        }
        at += 2 + static_cast<size_t>(length);
    }
    return std::nullopt;
}
}  // namespace

std::optional<Size> ParseSize(std::string_view head) {
    static constexpr std::string_view PNG_SIGNATURE{"\x89PNG\r\n\x1a\n", 8};
    if (head.substr(0, 8) == PNG_SIGNATURE) return PngSize(head);
    if (head.size() >= 3 && Byte(head, 0) == 0xFF && Byte(head, 1) == 0xD8 && Byte(head, 2) == 0xFF) return JpegSize(head);
    return std::nullopt;
}

std::optional<Size> ReadSize(const std::string& path) {
    // Only a regular file: opening a FIFO would wait for a writer.
    if (!Files::Exists(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // A short read first: the size is usually within it. More only for a long JPEG preamble.
    std::string head;
    for (std::streamsize want = 4096;; want *= 8) {
        const size_t had = head.size();
        head.resize(static_cast<size_t>(want));
        in.read(head.data() + had, want - static_cast<std::streamsize>(had));
        head.resize(had + static_cast<size_t>(in.gcount()));
        const std::optional<Size> size = ParseSize(head);
        if (size || head.size() < static_cast<size_t>(want) || want >= HEAD_BYTES) return size;
    }
}

}  // namespace ImageHeader
