/*
 * Starts, pauses and resumes music sources, passing over null ones, and keeps a single holder
 * across scenes. Starting obeys the music setting; pausing, resuming and stopping do not. Going to
 * the background freezes the playing sources and lists them, and coming back resumes just those.
 */
#include "audio/MusicManager.h"

#include <algorithm>

#include "board/Data.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/SceneManager.h"

MusicManager* MusicManager::instance = nullptr;

void MusicManager::Awake() {
    if (!ClaimSingleInstance(instance, this)) return;
    SceneManager::DontDestroyOnLoad(&gameObject());
}

MusicManager::~MusicManager() {
    ReleaseSingleInstance(instance, this);
}

void MusicManager::Play(AudioSource* source, float volume) {
    if (Data::isMusic != 1 || !source) return;
    // A paused source continues where it was; a stopped one starts from the beginning.
    source->UnPause();
    // After UnPause a paused source already reports playing, so only a stopped one is started
    // here.
    if (!source->isPlaying()) source->Play();
    source->SetVolume(volume);
}

void MusicManager::Pause(AudioSource* source) {
    if (source) source->Pause();
}
void MusicManager::UnPause(AudioSource* source) {
    if (source) source->UnPause();
}
void MusicManager::Stop(AudioSource* source) {
    if (source) source->Stop();
}
bool MusicManager::IsPlaying(AudioSource* source) { return source && source->isPlaying(); }

void MusicManager::PlayBackground() {
    if (Data::isMusic == 1 && audioSourceBG && !audioSourceBG->isPlaying()) Play(audioSourceBG, 1);
}

void MusicManager::OnApplicationPause(bool paused) {
    if (paused) {
        // A source that is not playing is not listed, so music paused earlier through Pause stays
        // paused on return. The search keeps a repeated pause from listing a source twice.
        for (AudioSource* source : {audioSourceBG, audioSourceSave})
            if (source && source->isPlaying() && std::find(pausedByBackground.begin(), pausedByBackground.end(), source) == pausedByBackground.end()) {
                source->Pause();
                pausedByBackground.push_back(source);
            }
        return;
    }
    for (AudioSource* source : pausedByBackground) source->UnPause();
    pausedByBackground.clear();
}
