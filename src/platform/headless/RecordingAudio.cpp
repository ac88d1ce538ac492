/*
 * Voices exist only as map entries measured against the real clock: Play logs the request and
 * opens an entry, and the later calls edit that entry or compare its times. Ended works out on
 * demand whether a voice is over, so IsPlaying is right even before Update has run. Update only
 * drops finished entries, and until it does, Volume still answers for them.
 */
#include "platform/headless/RecordingAudio.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Time.h"

bool RecordingAudioDevice::Prepare(AudioClip&, const std::string&) { return true; }

int RecordingAudioDevice::Play(const AudioClip& clip, float volume, bool loop) {
    const double now = Time::realtimeSinceStartup();
    plays.Push({clip.name, volume, now, loop});
    const int id = NewVoiceId();
    voices[id] = Voice{clip.length, loop, now, false, 0, ClampVolume(volume)};
    return id;
}

void RecordingAudioDevice::Pause(int voice) {
    auto it = voices.find(voice);
    // A second pause must not overwrite pausedAt, or Resume would count only part of the silence.
    // An ended voice is refused because Ended would report it as unfinished once paused.
    if (it == voices.end() || it->second.paused || Ended(it->second)) return;
    it->second.paused = true;
    it->second.pausedAt = Time::realtimeSinceStartup();
}

void RecordingAudioDevice::Resume(int voice) {
    auto it = voices.find(voice);
    if (it == voices.end() || !it->second.paused) return;
    it->second.paused = false;
    // Moving the start by the length of the pause keeps the position: started at 10, paused at 12
    // and resumed at 17, the start becomes 15 and 2 seconds count as played.
    it->second.startedAt += Time::realtimeSinceStartup() - it->second.pausedAt;
}

void RecordingAudioDevice::Stop(int voice) { voices.erase(voice); }

bool RecordingAudioDevice::IsPlaying(int voice) const {
    auto it = voices.find(voice);
    return it != voices.end() && !it->second.paused && !Ended(it->second);
}

void RecordingAudioDevice::SetVolume(int voice, float volume) {
    if (auto it = voices.find(voice); it != voices.end()) it->second.volume = ClampVolume(volume);
}

void RecordingAudioDevice::Update() {
    std::erase_if(voices, [this](const auto& entry) { return Ended(entry.second); });
}

std::vector<RecordedPlay> RecordingAudioDevice::TakePlays() { return plays.Take(); }

std::optional<float> RecordingAudioDevice::Volume(int voice) const {
    auto it = voices.find(voice);
    if (it == voices.end()) return std::nullopt;
    return it->second.volume;
}

// A paused voice never ends; a looping one only by Stop.
bool RecordingAudioDevice::Ended(const Voice& v) const {
    return !v.loop && !v.paused && Time::realtimeSinceStartup() - v.startedAt >= v.length;
}
