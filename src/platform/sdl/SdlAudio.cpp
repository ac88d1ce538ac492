#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <unordered_set>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace {

constexpr int FREQUENCY = 44100;
constexpr int OUTPUT_CHANNELS = 2;
constexpr int CHUNK_SIZE = 1024;  // sample frames per mix: ~23 ms latency

bool OpenMixer() { return Mix_OpenAudio(FREQUENCY, AUDIO_S16SYS, OUTPUT_CHANNELS, CHUNK_SIZE) == 0; }

int MixVolume(float volume) { return static_cast<int>(std::lround(ClampVolume(volume) * MIX_GAIN * MIX_MAX_VOLUME)); }

}  // namespace

class SdlClipHandle;

/// Lives while the mixer is open and knows every chunk made on it, so chunks are freed before
/// Mix_CloseAudio and a clip that outlives the device never frees its chunk afterwards.
struct SdlAudioDevice::Mixer {
    bool open = true;
    std::unordered_set<SdlClipHandle*> clips;
};

/// A clip's samples as a Mix_Chunk in the output format.
class SdlClipHandle final : public AudioClipHandle {
public:
    SdlClipHandle(Mix_Chunk* c, std::shared_ptr<SdlAudioDevice::Mixer> m) : chunk(c), mixer(std::move(m)) {
        mixer->clips.insert(this);
    }
    ~SdlClipHandle() override {
        if (!mixer->open) return;
        mixer->clips.erase(this);
        Mix_FreeChunk(chunk);
    }
    SdlClipHandle(const SdlClipHandle&) = delete;
    SdlClipHandle& operator=(const SdlClipHandle&) = delete;

    Mix_Chunk* chunk;                              ///< Null once the mixer has closed.
    std::shared_ptr<SdlAudioDevice::Mixer> mixer;  ///< The mixer the chunk belongs to.
};

SdlAudioDevice::SdlAudioDevice() : channels(CHANNELS) {
    bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && OpenMixer();
    if (!ok) {
        // No sound card (or a driver that will not open): the dummy driver consumes samples at
        // the right pace, so playback state behaves as on real hardware.
        Log::Warning(std::string("audio: no sound output (") + SDL_GetError() + "); using the dummy driver");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && OpenMixer();
    }
    if (!ok) {
        Log::Error(std::string("audio: cannot open any sound output (") + SDL_GetError() + "); running silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(CHANNELS);
    mixer = std::make_shared<Mixer>();
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("audio: mixer open on the ") + (driver ? driver : "unknown") + " driver");
}

SdlAudioDevice::~SdlAudioDevice() {
    if (!mixer) return;
    Mix_HaltChannel(-1);
    for (SdlClipHandle* clip : mixer->clips) {
        Mix_FreeChunk(clip->chunk);
        clip->chunk = nullptr;
    }
    mixer->clips.clear();
    mixer->open = false;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::Prepare(AudioClip& clip, const std::string& bytes) {
    clip.handle.reset();
    if (!mixer) return false;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) {
        Log::Warning("audio: SDL_mixer cannot load clip '" + clip.name + "': " + Mix_GetError());
        return false;
    }
    clip.handle = std::make_shared<SdlClipHandle>(chunk, mixer);
    return true;
}

int SdlAudioDevice::Play(const AudioClip& clip, float volume, bool loop) {
    const auto* handle = dynamic_cast<const SdlClipHandle*>(clip.handle.get());
    if (!mixer || !handle || handle->mixer != mixer || !handle->chunk) return 0;
    const int ch = TakeChannel();
    if (ch < 0) {
        if (!warnedFull) Log::Warning("audio: every channel holds a looping sound; '" + clip.name + "' not played");
        warnedFull = true;
        return 0;
    }
    Mix_Volume(ch, MixVolume(volume));
    if (Mix_PlayChannel(ch, handle->chunk, loop ? -1 : 0) < 0) {
        Log::Warning("audio: cannot play '" + clip.name + "': " + Mix_GetError());
        return 0;
    }
    if (Mix_Paused(ch)) Mix_Resume(ch);  // a channel halted while paused may keep the flag
    channels[ch] = Channel{NewVoiceId(), loop, ++started};
    return channels[ch].voice;
}

void SdlAudioDevice::Pause(int voice) {
    if (const int ch = ChannelOf(voice); ch >= 0) Mix_Pause(ch);
}

void SdlAudioDevice::Resume(int voice) {
    if (const int ch = ChannelOf(voice); ch >= 0) Mix_Resume(ch);
}

void SdlAudioDevice::Stop(int voice) {
    if (const int ch = ChannelOf(voice); ch >= 0) {
        Mix_HaltChannel(ch);
        channels[ch].voice = 0;
    }
}

bool SdlAudioDevice::IsPlaying(int voice) const {
    const int ch = ChannelOf(voice);
    // Mix_Playing is true for a paused channel too.
    return ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
}

void SdlAudioDevice::SetVolume(int voice, float volume) {
    if (const int ch = ChannelOf(voice); ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

void SdlAudioDevice::Update() {
    if (!mixer) return;
    for (int ch = 0; ch < CHANNELS; ++ch)
        if (channels[ch].voice && !Mix_Playing(ch)) channels[ch].voice = 0;
}

int SdlAudioDevice::ChannelOf(int voice) const {
    if (!mixer || voice <= 0) return -1;
    for (int ch = 0; ch < CHANNELS; ++ch)
        if (channels[ch].voice == voice) return ch;
    return -1;
}

int SdlAudioDevice::TakeChannel() {
    int oldest = -1;
    for (int ch = 0; ch < CHANNELS; ++ch) {
        if (!Mix_Playing(ch)) return ch;
        const Channel& c = channels[ch];
        if (!c.loop && (oldest < 0 || c.order < channels[oldest].order)) oldest = ch;
    }
    if (oldest >= 0) Mix_HaltChannel(oldest);
    return oldest;
}
