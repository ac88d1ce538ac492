/*
 * Plays one clip on the object's audio source and, unless it loops, books the player's own return
 * to the pool after the clip's length.
 */
#include "audio/Sound.h"

#include "audio/PoolsSound.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"

void Sound::Awake() {
    // A source that is already set is kept; the lookup is a fallback.
    if (!audioSource) audioSource = gameObject().GetComponent<AudioSource>();
    SceneManager::DontDestroyOnLoad(&gameObject());
}

void Sound::PlaySound(const std::shared_ptr<AudioClip>& clip, float volume, bool isLoop) {
    if (!audioSource || !clip) return;
    audioSource->clip = clip;
    audioSource->loop = isLoop;
    audioSource->volume = volume;
    audioSource->Play();
    if (!isLoop && PoolsSound::instance) PoolsSound::instance->PoolObject(this, clip->length);
}
