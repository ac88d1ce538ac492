#pragma once
#include <optional>
#include <string>
#include <string_view>

/// What an Ogg Vorbis file holds, read from its identification header and its last page,
/// without decoding any sound.
struct OggFormat {
    int channels = 0;   ///< 1 (mono) or 2 (stereo).
    int frequency = 0;  ///< Sample frames per second.
    int samples = 0;    ///< Sample frames per channel (the last page's granule position).

    /// Playing time in seconds.
    float length() const { return frequency > 0 ? static_cast<float>(samples) / static_cast<float>(frequency) : 0.0f; }
};

/// Reads the Ogg Vorbis headers of a whole file held in `bytes`. On a file this game cannot
/// play returns nothing and, if `error` is given, a short reason.
std::optional<OggFormat> ParseOggVorbis(std::string_view bytes, std::string* error = nullptr);
