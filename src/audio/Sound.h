#pragma once
#include <memory>

#include "platform/core/Component.h"

class AudioClip;
class AudioSource;

/// One pooled one-shot player: an audio source that goes back to the pool when its clip is done.
class Sound : public Component {
public:
    /// The source on the same object (set by the template).
    AudioSource* audioSource = nullptr;

    void Awake() override;
    /// Plays `clip` at `volume`; a looping player stays out of the pool, a one-shot one returns
    /// after the clip's length.
    void PlaySound(const std::shared_ptr<AudioClip>& clip, float volume, bool isLoop);
};
