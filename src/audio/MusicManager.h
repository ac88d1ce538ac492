#pragma once
#include <vector>

#include "platform/core/Component.h"

class AudioSource;

/// The two music sources: the background music and the revive offer's. Survives scene changes.
class MusicManager : public Component {
public:
    /// The live holder.
    static MusicManager* instance;
    /// Ordinary background music.
    AudioSource* audioSourceBG = nullptr;
    /// Music while the revive offer is shown.
    AudioSource* audioSourceSave = nullptr;

    void Awake() override;
    ~MusicManager() override;
    /// Starts (or resumes) the source at `volume` when music is on.
    void Play(AudioSource* audioSource, float volume);
    void Pause(AudioSource* audioSource);
    void UnPause(AudioSource* audioSource);
    void Stop(AudioSource* audioSource);
    bool IsPlaying(AudioSource* audioSource);
    /// Starts the background music at full volume when music is on and it is not playing yet;
    /// music already playing goes on undisturbed across scenes.
    void PlayBackground();
    /// The music pauses while the app is in the background and goes on where it was after.
    void OnApplicationPause(bool paused) override;

private:
    /// The sources this pausing froze, to be resumed on return.
    std::vector<AudioSource*> pausedByBackground;
};
