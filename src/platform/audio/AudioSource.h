#pragma once
#include <memory>

#include "platform/core/Component.h"

class AudioClip;

/// Plays one clip at a time on the current audio device. Position is kept on the game's real
/// clock; the voice stops when the component is disabled or destroyed.
class AudioSource : public Component {
public:
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;  ///< What Play plays; shared with the clip table.
    float volume = 1;                 ///< 0..1; changes reach a playing voice (at once via SetVolume, else next Update).
    bool loop = false;                ///< Read by Play: loop until stopped.
    bool playOnAwake = false;         ///< Play when the component is enabled.
    bool mute = false;                ///< Plays at volume 0 while set.

    /// Starts the clip from its beginning, stopping what this source was playing. No clip: nothing.
    void Play();
    /// Freezes playback where it is; isPlaying() is false until UnPause.
    void Pause();
    /// Continues a paused clip from where it was paused.
    void UnPause();
    /// Ends playback; time() goes back to 0.
    void Stop();
    /// Sounding now (paused counts as not playing).
    bool isPlaying() const;
    /// Seconds into the clip (frozen while paused, wrapped when looping, 0 when stopped or done).
    float time() const;
    /// Length of the clip in seconds, 0 without a clip.
    float length() const;
    /// Sets `volume` and applies it to the playing voice now.
    void SetVolume(float v);
    /// The device voice, 0 when none (for tests and diagnostics).
    int voiceId() const { return voice; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float EffectiveVolume() const { return mute ? 0.0f : volume; }
    void ApplyVolume();

    int voice = 0;               ///< Current device voice, 0 when none.
    double startedAt = 0;        ///< Real time at which position 0 was (shifted by pauses).
    double pausedAt = 0;         ///< Real time of the Pause while paused.
    bool paused = false;
    bool voiceLoops = false;     ///< `loop` as it was at Play.
    float appliedVolume = 0;     ///< Last volume given to the device.
};
