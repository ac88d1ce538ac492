#include "platform/audio/OggFile.h"

#include <cstdint>

namespace {

std::uint64_t Little(std::string_view b, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

std::optional<OggFormat> Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return std::nullopt;
}

// An Ogg page: "OggS", version, flags, granule position (8 bytes), serial, sequence, checksum,
// segment count, segment table, then the body.
constexpr std::size_t PAGE_HEADER = 27;

}  // namespace

std::optional<OggFormat> ParseOggVorbis(std::string_view bytes, std::string* error) {
    if (bytes.size() < PAGE_HEADER || bytes.substr(0, 4) != "OggS") return Fail(error, "not an Ogg file");
    const std::size_t segments = static_cast<unsigned char>(bytes[26]);
    const std::size_t body = PAGE_HEADER + segments;
    // The first packet is the Vorbis identification header: type 1, "vorbis", version,
    // channels, rate.
    if (bytes.size() < body + 16 || bytes[body] != 1 || bytes.substr(body + 1, 6) != "vorbis")
        return Fail(error, "not an Ogg Vorbis stream");
    OggFormat f;
    f.channels = static_cast<unsigned char>(bytes[body + 11]);
    f.frequency = static_cast<int>(Little(bytes, body + 12, 4));
    if (f.channels < 1 || f.channels > 2) return Fail(error, "only mono and stereo are played");
    if (f.frequency < 1000 || f.frequency > 192000) return Fail(error, "unusable sample rate");
    // The length is the granule position of the last page: search back for its header.
    const std::size_t last = bytes.rfind("OggS");
    if (last == std::string_view::npos || last + PAGE_HEADER > bytes.size()) return Fail(error, "no last page");
    const std::uint64_t granule = Little(bytes, last + 6, 8);
    if (granule == 0 || granule > 0x7fffffff) return Fail(error, "no usable length in the last page");
    f.samples = static_cast<int>(granule);
    return f;
}
