#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/BoundedLog.h"

/// One call of Play as the recorder saw it.
struct RecordedPlay {
    std::string name;   ///< Clip name.
    float volume = 0;   ///< Volume as passed to Play (before clamping).
    double time = 0;    ///< Time::realtimeSinceStartup() at the call, seconds.
    bool loop = false;  ///< Music and other looping sounds.
};

/// The headless sound backend: plays nothing, records every Play, and simulates playback on the
/// game's real clock: a voice sounds from its start until its clip's length has passed (looping
/// voices until stopped); a pause freezes its position and a resume continues from there.
class RecordingAudioDevice final : public AudioDevice {
public:
    bool Prepare(AudioClip& clip, const std::string& bytes) override;
    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVolume(int voice, float volume) override;
    /// Forgets voices that have ended.
    void Update() override;

    /// The last PLAYS_KEPT plays since the last TakePlays, oldest first. Valid until the next
    /// call on the device.
    const std::deque<RecordedPlay>& Plays() const { return plays.Entries(); }
    /// Plays kept for a reader; a long run that never reads them keeps only the latest.
    static constexpr size_t PLAYS_KEPT = 4096;
    /// Returns the recorded plays and clears the list.
    std::vector<RecordedPlay> TakePlays();
    /// Current volume of a live voice (after SetVolume), or nothing for an unknown voice.
    std::optional<float> Volume(int voice) const;

private:
    struct Voice {
        double length = 0;     ///< Clip seconds.
        bool loop = false;
        double startedAt = 0;  ///< Real time of position 0, shifted forward by pauses.
        bool paused = false;
        double pausedAt = 0;   ///< Real time of the pause while paused.
        float volume = 0;
    };
    bool Ended(const Voice& v) const;

    BoundedLog<RecordedPlay> plays{PLAYS_KEPT};
    std::map<int, Voice> voices;  ///< Live voices by id.
};
