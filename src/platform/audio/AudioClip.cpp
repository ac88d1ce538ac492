/*
 * Turns the bytes of sound files into clips prepared on the current audio device. LoadFolder lists
 * a folder, reads the matching files and hands their bytes to FromFile, which picks the parser by
 * content. Both parsers' results end in Make, which copies the format figures and has the device
 * prepare the sound. A file that fails to read or parse is logged and left out, and the rest still
 * load.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/OggFile.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"

namespace AudioClips {

namespace {
/// Largest sound file read: the music is a few megabytes.
constexpr std::size_t MAX_CLIP_BYTES = std::size_t{128} << 20;

// A clip of a parsed format (WavFormat or OggFormat), prepared on the current device.
template <class Format>
std::shared_ptr<AudioClip> Make(const std::string& name, const std::string& bytes, const std::optional<Format>& format,
                                const std::string& error) {
    if (!format) {
        Log::Warning("audio: skipped clip '" + name + "': " + error);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->length = format->length();
    clip->channels = format->channels;
    clip->frequency = format->frequency;
    clip->samples = format->samples;
    // The result is not checked: a clip the device refuses is still returned with its name and
    // length, so null means a parse failure only.
    Audio::Device().Prepare(*clip, bytes);
    return clip;
}
}  // namespace

std::shared_ptr<AudioClip> FromWav(const std::string& name, const std::string& bytes) {
    std::string error;
    const std::optional<WavFormat> format = ParseWav(bytes, &error);
    return Make(name, bytes, format, error);
}

std::shared_ptr<AudioClip> FromFile(const std::string& name, const std::string& bytes) {
    // Data without the Ogg marker, even an empty string, goes to the WAV parser, whose error is
    // then the one logged.
    if (bytes.compare(0, 4, "OggS") != 0) return FromWav(name, bytes);
    std::string error;
    const std::optional<OggFormat> format = ParseOggVorbis(bytes, &error);
    return Make(name, bytes, format, error);
}

std::map<std::string, std::shared_ptr<AudioClip>> LoadFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        // An error from is_regular_file drops just this entry, because the increment that follows
        // sets ec anew.
        if ((ext == ".wav" || ext == ".ogg") && it->is_regular_file(ec)) files.push_back(it->path());
    }
    // A failure part-way through the listing also discards the paths gathered so far.
    if (ec) {
        Log::Warning("audio: cannot read sound folder " + folder + ": " + ec.message());
        return clips;
    }
    std::sort(files.begin(), files.end());  // directory order varies; keep loading repeatable
    for (const fs::path& file : files) {
        const std::string name = file.stem().string();
        // One read of the whole file: copying a stream's buffer goes a byte at a time, which the
        // browser build feels at start-up.
        std::string why;
        const std::optional<std::string> bytes = Files::ReadAll(file.string(), MAX_CLIP_BYTES, &why);
        if (!bytes) {
            Log::Warning("audio: skipped " + file.string() + ": it " + why);
            continue;
        }
        std::shared_ptr<AudioClip> clip = FromFile(name, *bytes);
        if (!clip) continue;
        // emplace keeps the entry already there: of a.ogg and a.wav, a.ogg sorts first and wins,
        // and a.wav is used only if a.ogg failed to load.
        if (!clips.emplace(name, std::move(clip)).second)
            Log::Warning("audio: two clips named '" + name + "' in " + folder + "; kept the first");
    }
    Log::Info("audio: loaded " + std::to_string(clips.size()) + " clips from " + folder);
    return clips;
}

}  // namespace AudioClips
