/*
 * Drives one device voice at a time and works out the playing position from the real clock instead
 * of asking the device. Play first stops the old voice, then records the volume, loop flag and
 * start time that the later calls rely on.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Time.h"

AudioSource::~AudioSource() {
    if (voice) Audio::Device().Stop(voice);
}

void AudioSource::Play() {
    // Runs before the clip check, so Play without a clip still silences the previous sound.
    Stop();
    if (!clip) return;
    appliedVolume = EffectiveVolume();
    voiceLoops = loop;
    voice = Audio::Device().Play(*clip, appliedVolume, loop);
    startedAt = Time::realtimeSinceStartup();
}

void AudioSource::Pause() {
    if (paused || !isPlaying()) return;
    Audio::Device().Pause(voice);
    paused = true;
    pausedAt = Time::realtimeSinceStartup();
}

void AudioSource::UnPause() {
    if (!paused) return;
    Audio::Device().Resume(voice);
    paused = false;
    // Started at 10, paused at 12 and resumed at 15, startedAt becomes 13, so time() continues
    // from 2.
    startedAt += Time::realtimeSinceStartup() - pausedAt;
}

void AudioSource::Stop() {
    if (voice) Audio::Device().Stop(voice);
    voice = 0;
    paused = false;
}

bool AudioSource::isPlaying() const { return voice && Audio::Device().IsPlaying(voice); }

float AudioSource::time() const {
    if (!voice) return 0;
    const double elapsed = (paused ? pausedAt : Time::realtimeSinceStartup()) - startedAt;
    const double len = length();
    // Uses voiceLoops because loop may have changed since Play.
    if (voiceLoops && len > 0) return static_cast<float>(std::fmod(elapsed, len));
    return elapsed < len ? static_cast<float>(elapsed) : 0.0f;
}

float AudioSource::length() const { return clip ? clip->length : 0.0f; }

void AudioSource::SetVolume(float v) {
    volume = v;
    ApplyVolume();
}

void AudioSource::ApplyVolume() {
    const float target = EffectiveVolume();
    // Update comes through here every frame, so an unchanged volume returns without a device call.
    if (!voice || target == appliedVolume) return;
    Audio::Device().SetVolume(voice, target);
    appliedVolume = target;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Picks up `volume` or `mute` written directly to the fields.
void AudioSource::Update() { ApplyVolume(); }
