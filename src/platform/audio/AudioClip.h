#pragma once
#include <map>
#include <memory>
#include <string>

/// Backend data of a clip (decoded samples in the device's format). Made by AudioDevice::Prepare;
/// each backend derives its own type and ignores handles of other backends.
class AudioClipHandle {
public:
    virtual ~AudioClipHandle() = default;
};

/// A loaded sound: its name, format, playing time, and the active device's copy of the samples.
/// Shared (std::shared_ptr) between the clip table and every source that plays it.
class AudioClip {
public:
    std::string name;        ///< File stem, the name the game plays it by ("place0").
    float length = 0;        ///< Playing time in seconds.
    int channels = 0;        ///< 1 or 2.
    int frequency = 0;       ///< Sample frames per second of the file.
    int samples = 0;         ///< Sample frames per channel.
    /// The device's data; empty when the device could not take the clip (it then plays silently).
    std::shared_ptr<AudioClipHandle> handle;
};

/// Loading of clips from sound files: PCM WAV or Ogg Vorbis.
namespace AudioClips {

/// A clip from the bytes of a whole WAV file, prepared on the current device; nullptr with one
/// log line when the file is not an 8/16-bit PCM mono/stereo WAV.
std::shared_ptr<AudioClip> FromWav(const std::string& name, const std::string& bytes);
/// A clip from the bytes of a whole sound file, WAV or Ogg Vorbis (told apart by their first
/// bytes); nullptr with one log line when it is neither, or not mono/stereo.
std::shared_ptr<AudioClip> FromFile(const std::string& name, const std::string& bytes);

/// Every `*.wav` and `*.ogg` directly in `folder` (an absolute path), keyed by file stem. Bad
/// files are skipped with a log line; a missing folder gives an empty table. Set the device
/// first: clips are prepared on the device current at load time.
std::map<std::string, std::shared_ptr<AudioClip>> LoadFolder(const std::string& folder);

}  // namespace AudioClips
