#pragma once
#include <memory>
#include <string>

class AudioClip;

/// A sound backend. Plays prepared clips on voices named by ids; every call comes from the main
/// thread. Voice ids are unique in the process (never reused, even across devices), so a stale
/// id is simply unknown and every call on it does nothing.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    /// Makes the device's copy of `clip` from the bytes of its sound file (WAV or Ogg Vorbis) and stores it in
    /// `clip.handle`. False when the device cannot take it; the clip then plays silently.
    virtual bool Prepare(AudioClip& clip, const std::string& bytes) = 0;
    /// Starts `clip` at `volume` (0..1), once or looping until stopped. Returns the voice id
    /// (> 0), or 0 when nothing could be played.
    virtual int Play(const AudioClip& clip, float volume, bool loop) = 0;
    /// Freezes a voice where it is.
    virtual void Pause(int voice) = 0;
    /// Continues a paused voice from where it was paused.
    virtual void Resume(int voice) = 0;
    /// Ends a voice; its id is dead afterwards.
    virtual void Stop(int voice) = 0;
    /// Sounding now: started, not paused, not stopped, not yet at its end.
    virtual bool IsPlaying(int voice) const = 0;
    /// Changes a voice's volume (0..1) while it plays.
    virtual void SetVolume(int voice, float volume) = 0;
    /// Housekeeping once per frame (forgets voices that ended).
    virtual void Update() {}

protected:
    /// A fresh voice id, > 0, unique in the process.
    static int NewVoiceId();
};

/// Volume made safe for a device: NaN and negatives are 0, above 1 is 1.
inline float ClampVolume(float volume) { return volume > 0 ? (volume < 1 ? volume : 1.0f) : 0.0f; }

/// Gain of the whole mix, applied by a device that sounds: the headroom that keeps stacked
/// sounds below full scale. The loudest moment the game makes, a four-line clear (the placing
/// click, an explosion and the praise twice) over the music, sums to about 2.2 times full scale
/// at unit gain; at 0.4 it peaks near 0.87. Recorded volumes are the game's, before this gain.
inline constexpr float MIX_GAIN = 0.4f;

/// The process-wide current device. Starts as a silent device so nothing fails before set-up.
namespace Audio {

/// Makes `device` current (nullptr: back to silence); the previous one is destroyed.
void SetDevice(std::unique_ptr<AudioDevice> device);
/// The current device; never null.
AudioDevice& Device();
/// Destroys the current device (closing the sound output) and goes back to silence. Call it
/// before SDL_Quit.
void Shutdown();

}  // namespace Audio
