/*
 * Walks the chunks of a WAV file held in memory and returns its format and the position of its
 * samples, without copying or decoding them. The fmt chunk must come before data; the first data
 * chunk ends the walk, and unknown chunks are stepped over. Failures leave through Fail, which
 * fills the optional error text and returns an empty result.
 */
#include "platform/audio/WavFile.h"

#include <cstdint>

namespace {

// Builds the value from the highest byte down: 44 AC 00 00 gives 0xAC44, or 44100. Callers check
// the range first and pass a width of at most 4.
std::uint32_t ReadLe(std::string_view bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

std::optional<WavFormat> Fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return std::nullopt;
}

constexpr std::size_t FMT_MIN_SIZE = 16;
constexpr std::uint32_t FORMAT_PCM = 1;
constexpr std::uint32_t MAX_FREQUENCY = 384000;

}  // namespace

std::optional<WavFormat> ParseWav(std::string_view bytes, std::string* error) {
    if (bytes.size() < 12) return Fail(error, "too short for a RIFF header");
    if (bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return Fail(error, "not a RIFF/WAVE file");

    WavFormat format;
    bool haveFormat = false;
    std::size_t pos = 12;
    // Chunks are id, little-endian size, body padded to an even length. The RIFF size field is
    // not trusted: the walk is bounded by the bytes actually present.
    while (bytes.size() - pos >= 8) {
        const std::string_view id = bytes.substr(pos, 4);
        // Held in 64 bits so that adding the pad byte to the largest 32-bit size cannot wrap to 0.
        const std::uint64_t size = ReadLe(bytes, pos + 4, 4);
        pos += 8;
        const std::uint64_t left = bytes.size() - pos;
        if (id == "fmt ") {
            // The minimum of 16 bytes covers the last field read below, two bytes at offset 14.
            if (size < FMT_MIN_SIZE || size > left) return Fail(error, "fmt chunk is truncated");
            const std::uint32_t tag = ReadLe(bytes, pos, 2);
            const std::uint32_t channels = ReadLe(bytes, pos + 2, 2);
            const std::uint32_t frequency = ReadLe(bytes, pos + 4, 4);
            const std::uint32_t blockAlign = ReadLe(bytes, pos + 12, 2);
            const std::uint32_t bits = ReadLe(bytes, pos + 14, 2);
            if (tag != FORMAT_PCM) return Fail(error, "format tag " + std::to_string(tag) + " is not PCM");
            if (channels != 1 && channels != 2)
                return Fail(error, std::to_string(channels) + " channels (only mono or stereo)");
            if (bits != 8 && bits != 16) return Fail(error, std::to_string(bits) + "-bit samples (only 8 or 16)");
            if (frequency == 0 || frequency > MAX_FREQUENCY)
                return Fail(error, "sample rate " + std::to_string(frequency) + " Hz is out of range");
            // For 16-bit stereo this is 2 * 16 / 8 = 4 bytes per frame.
            if (blockAlign != channels * bits / 8) return Fail(error, "block align does not match the format");
            format.channels = static_cast<int>(channels);
            format.frequency = static_cast<int>(frequency);
            format.bitsPerSample = static_cast<int>(bits);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return Fail(error, "data chunk before the fmt chunk");
            if (size > left)
                return Fail(error, "data chunk runs past the end of the file (" + std::to_string(size) + " bytes declared, " +
                                       std::to_string(left) + " present)");
            const std::size_t frameBytes = static_cast<std::size_t>(format.channels * format.bitsPerSample / 8);
            format.dataOffset = pos;
            format.dataSize = static_cast<std::size_t>(size);
            // frameBytes is 1 to 4 after the fmt checks, so it cannot be 0. A trailing partial
            // frame is dropped: 10 bytes at 4 per frame give 2 samples.
            format.samples = static_cast<int>(format.dataSize / frameBytes);
            return format;
        } else if (size > left) {
            break;
        }
        pos += static_cast<std::size_t>(size + (size & 1));
        // A last odd-sized chunk without its pad byte puts pos one past the end; the subtraction
        // in the loop condition would then wrap.
        if (pos > bytes.size()) break;
    }
    return Fail(error, haveFormat ? "no data chunk" : "no fmt chunk");
}
