#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/// What a PCM WAV file holds, read from its header. Only 8- and 16-bit PCM, mono or stereo.
struct WavFormat {
    int channels = 0;         ///< 1 (mono) or 2 (stereo).
    int frequency = 0;        ///< Sample frames per second.
    int bitsPerSample = 0;    ///< 8 or 16.
    int samples = 0;          ///< Sample frames in the data chunk (per channel).
    std::size_t dataOffset = 0;  ///< Byte offset of the first sample in the file.
    std::size_t dataSize = 0;    ///< Bytes of sample data.

    /// Playing time in seconds.
    float length() const { return frequency > 0 ? static_cast<float>(samples) / static_cast<float>(frequency) : 0.0f; }
};

/// Reads the RIFF/WAVE header of a whole file held in `bytes`. On a file this game cannot play
/// returns nothing and, if `error` is given, a short reason ("data chunk runs past the end ...").
std::optional<WavFormat> ParseWav(std::string_view bytes, std::string* error = nullptr);
