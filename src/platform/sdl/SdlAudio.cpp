#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <mutex>
#include <unordered_set>

#include "platform/audio/AudioClip.h"
#include "platform/audio/MasterBus.h"
#include "platform/core/BackgroundTask.h"
#include "platform/core/Log.h"
#include "platform/core/WorkerPool.h"

namespace {

constexpr int FREQUENCY = 44100;
constexpr int OUTPUT_CHANNELS = 2;
constexpr int CHUNK_SIZE = 1024;  // sample frames per mix: ~23 ms latency

bool OpenMixer() { return Mix_OpenAudio(FREQUENCY, AUDIO_S16SYS, OUTPUT_CHANNELS, CHUNK_SIZE) == 0; }

int MixVolume(float volume) { return static_cast<int>(std::lround(ClampVolume(volume) * MIX_GAIN * MIX_MAX_VOLUME)); }

// One load at a time: SDL_mixer's loaders are not documented as safe to run in parallel.
std::mutex loading;

/// The open output's last stage; used by the audio thread between the open and the close.
std::unique_ptr<MasterBus> master;

void MasterPostMix(void*, Uint8* stream, int bytes) {
    if (master && bytes > 0)
        master->Process(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / (2 * OUTPUT_CHANNELS));
}

}  // namespace

class SdlClipHandle;

/// Lives while the mixer is open and knows every chunk made on it, so chunks are freed before
/// Mix_CloseAudio and a clip that outlives the device never frees its chunk afterwards.
struct SdlAudioDevice::Mixer {
    bool open = true;
    std::unordered_set<SdlClipHandle*> clips;
};

/// A clip on the mixer: either its samples as a Mix_Chunk in the output format, decoded from its
/// file on the worker pool (without worker threads, a task a frame on the main thread), or, streamed, the file
/// itself, which a Mix_Music decodes as it plays.
class SdlClipHandle final : public AudioClipHandle {
public:
    SdlClipHandle(std::string fileBytes, std::shared_ptr<SdlAudioDevice::Mixer> m, bool stream)
        : mixer(std::move(m)), streamed(stream), bytes(std::move(fileBytes)) {
        mixer->clips.insert(this);
    }
    ~SdlClipHandle() override {
        Release();
        if (mixer->open) mixer->clips.erase(this);
    }
    SdlClipHandle(const SdlClipHandle&) = delete;
    SdlClipHandle& operator=(const SdlClipHandle&) = delete;

    /// Starts the decode; `name` is for the log.
    void Decode(const std::string& name) {
        // The task holds the handle weakly (a handle dropped before its turn is skipped).
        task = std::make_shared<BackgroundTask>([this, name, alive = std::weak_ptr<bool>(life)] {
            const std::shared_ptr<bool> keep = alive.lock();
            if (!keep) return;
            std::lock_guard<std::mutex> guard(loading);
            Mix_Chunk* made = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
            if (!made) Log::Warning("audio: SDL_mixer cannot load clip '" + name + "': " + Mix_GetError());
            chunk = made;
            bytes.clear();
            bytes.shrink_to_fit();
        });
        // Without worker threads the decode waits its turn in the pool's queue, one task a frame
        // after the first frame's work, so loading the sounds adds nothing to the start; a clip
        // played before its turn decodes at once (Play).
        WorkerPool::Submit(task);
    }
    /// The chunk once decoded, nullptr while decoding or if it failed; never waits.
    Mix_Chunk* Ready() const { return task && task->IsDone() ? chunk : nullptr; }
    /// Bytes of the decoded samples, 0 while decoding or for a stream.
    std::size_t DecodedBytes() const { return Ready() ? Ready()->alen : 0; }
    /// Whether the decode has finished (with or without a chunk).
    bool Decoded() const { return !task || task->IsDone(); }
    /// Decodes here if no worker has started, else waits for the worker.
    void Finish() {
        if (task) task->Finish();
    }
    /// The stream of a streamed clip, opened on first use (headers only); nullptr when it cannot be.
    Mix_Music* Music(const std::string& name) {
        if (!music && !musicFailed && mixer->open) {
            std::lock_guard<std::mutex> guard(loading);
            // The music reads the file from `bytes`, which it does not own; they live as long.
            music = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
            musicFailed = !music;
            if (!music) Log::Warning("audio: SDL_mixer cannot stream clip '" + name + "': " + Mix_GetError());
        }
        return music;
    }
    /// Stops a decode that has not started, waits for one that has, and frees the chunk or stream.
    void Release() {
        life.reset();
        if (task) task->Cancel();
        if (chunk && mixer->open) Mix_FreeChunk(chunk);
        chunk = nullptr;
        if (music && mixer->open) Mix_FreeMusic(music);
        music = nullptr;
    }

    std::shared_ptr<SdlAudioDevice::Mixer> mixer;  ///< The mixer the chunk belongs to.
    const bool streamed;                            ///< Played through the music stream.

private:
    std::string bytes;           ///< The file until decoded; for a streamed clip, always.
    Mix_Chunk* chunk = nullptr;  ///< Written by the task before it is done.
    Mix_Music* music = nullptr;  ///< The stream of a streamed clip, once opened.
    bool musicFailed = false;    ///< Opening the stream failed (logged once).
    std::shared_ptr<BackgroundTask> task;
    std::shared_ptr<bool> life = std::make_shared<bool>(true);  ///< Gone once released.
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
    // The mix is mastered on its way out: made up to phone loudness, its peaks limited.
    master = std::make_unique<MasterBus>(MasterBus::GAME_GAIN_DB, MasterBus::GAME_CEILING_DB, FREQUENCY, OUTPUT_CHANNELS);
    Mix_SetPostMix(&MasterPostMix, nullptr);
    // The Ogg Vorbis decoder is loaded here on the main thread, before any clip decodes on a worker.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) Log::Warning(std::string("audio: no Ogg Vorbis support: ") + Mix_GetError());
    // So are SDL's sample converters: SDL picks them, from its CPU feature cache, on the first
    // conversion, and neither choice is safe against another thread. Raced by the sprite
    // decoders, a worker could read the features half-made, find no converter, and every mono
    // effect then failed to load for the rest of the run (a silent game about one start in ten).
    SDL_AudioCVT warmUp;
    SDL_BuildAudioCVT(&warmUp, AUDIO_S16, 1, FREQUENCY, AUDIO_S16SYS, OUTPUT_CHANNELS, FREQUENCY);
    Mix_AllocateChannels(CHANNELS);
    mixer = std::make_shared<Mixer>();
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info(std::string("audio: mixer open on the ") + (driver ? driver : "unknown") + " driver");
}

SdlAudioDevice::~SdlAudioDevice() {
    if (!mixer) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (SdlClipHandle* clip : mixer->clips) clip->Release();
    mixer->clips.clear();
    mixer->open = false;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    master.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::Prepare(AudioClip& clip, const std::string& bytes) {
    clip.handle.reset();
    if (!mixer) return false;
    const bool stream = clip.length >= STREAM_SECONDS;
    auto handle = std::make_shared<SdlClipHandle>(bytes, mixer, stream);
    if (!stream) handle->Decode(clip.name);
    clip.handle = std::move(handle);
    return true;
}

int SdlAudioDevice::Play(const AudioClip& clip, float volume, bool loop) {
    auto handle = std::dynamic_pointer_cast<SdlClipHandle>(clip.handle);
    if (!mixer || !handle || handle->mixer != mixer) return 0;
    if (handle->streamed) {
        Held s{NewVoiceId(), clip.name, handle, volume, loop, false, 0};
        if (!PutOnAir(s)) return 0;
        streamed.push_back(std::move(s));
        return streamed.back().voice;
    }
    if (!handle->Decoded()) {
        if (loop && WorkerPool::HasThreads()) {
            // Music asked for at start-up while still decoding: it starts once it is ready.
            const int voice = NewVoiceId();
            waiting.push_back(Held{voice, clip.name, handle, volume, loop, false, 0});
            return voice;
        }
        handle->Finish();  // a short effect wanted now (or any clip without workers): decode it here
    }
    return Start(clip.name, *handle, volume, loop, NewVoiceId());
}

int SdlAudioDevice::Start(const std::string& name, const SdlClipHandle& handle, float volume, bool loop, int voice) {
    Mix_Chunk* chunk = handle.Ready();
    if (!chunk) return 0;
    const int ch = TakeChannel();
    if (ch < 0) {
        if (!warnedFull) Log::Warning("audio: every channel holds a looping sound; '" + name + "' not played");
        warnedFull = true;
        return 0;
    }
    Mix_Volume(ch, MixVolume(volume));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        Log::Warning("audio: cannot play '" + name + "': " + Mix_GetError());
        return 0;
    }
    if (Mix_Paused(ch)) Mix_Resume(ch);  // a channel halted while paused may keep the flag
    channels[ch] = Channel{voice, loop, ++started};
    return voice;
}

SdlAudioDevice::Held* SdlAudioDevice::Find(std::vector<Held>& voices, int voice) {
    for (Held& h : voices)
        if (h.voice == voice) return &h;
    return nullptr;
}

std::size_t SdlAudioDevice::DecodedBytes() const {
    std::size_t bytes = 0;
    if (mixer)
        for (const SdlClipHandle* clip : mixer->clips) bytes += clip->DecodedBytes();
    return bytes;
}

bool SdlAudioDevice::OnAirSounds() const { return onAir && Mix_PlayingMusic() && !Mix_PausedMusic(); }

bool SdlAudioDevice::PutOnAir(Held& s) {
    Mix_Music* music = s.handle->Music(s.name);
    if (!music) return false;
    if (Held* before = Find(streamed, onAir)) {
        if (OnAirSounds() && !warnedTakeover) {
            Log::Warning("audio: one music stream: '" + before->name + "' paused for '" + s.name + "'");
            warnedTakeover = true;
        }
        // It keeps its place (within the loop: SDL_mixer counts from the loop's start), or, at
        // its end already, it is over.
        before->position = Mix_GetMusicPosition(before->handle->Music(before->name));
        before->paused = true;
    }
    const int ended = onAir && !Mix_PlayingMusic() ? onAir : 0;
    Mix_HaltMusic();
    onAir = 0;
    Mix_VolumeMusic(MixVolume(s.volume));
    const bool ok = Mix_FadeInMusicPos(music, s.loop ? -1 : 1, 0, s.position) == 0;
    if (ok) {
        onAir = s.voice;
        s.paused = false;
    } else {
        Log::Warning("audio: cannot play '" + s.name + "': " + Mix_GetError());
    }
    // Last, as `s` may be an element of the list.
    if (ended) std::erase_if(streamed, [ended](const Held& v) { return v.voice == ended; });
    return ok;
}

void SdlAudioDevice::Pause(int voice) {
    if (const int ch = ChannelOf(voice); ch >= 0) Mix_Pause(ch);
    if (Held* w = Find(waiting, voice)) w->paused = true;
    if (Held* s = Find(streamed, voice)) {
        if (voice == onAir) Mix_PauseMusic();
        s->paused = true;
    }
}

void SdlAudioDevice::Resume(int voice) {
    if (const int ch = ChannelOf(voice); ch >= 0) Mix_Resume(ch);
    if (Held* w = Find(waiting, voice)) w->paused = false;
    if (Held* s = Find(streamed, voice); s && s->paused) {
        if (voice == onAir) {
            Mix_ResumeMusic();
            s->paused = false;
        } else {
            PutOnAir(*s);
        }
    }
}

void SdlAudioDevice::Stop(int voice) {
    if (const int ch = ChannelOf(voice); ch >= 0) {
        Mix_HaltChannel(ch);
        channels[ch].voice = 0;
    }
    std::erase_if(waiting, [voice](const Held& w) { return w.voice == voice; });
    if (voice > 0 && voice == onAir) {
        Mix_HaltMusic();
        onAir = 0;
    }
    std::erase_if(streamed, [voice](const Held& s) { return s.voice == voice; });
}

bool SdlAudioDevice::IsPlaying(int voice) const {
    for (const Held& w : waiting)
        if (w.voice == voice) return !w.paused;  // sounding as soon as it is decoded
    if (voice > 0 && voice == onAir) return OnAirSounds();
    const int ch = ChannelOf(voice);
    // Mix_Playing is true for a paused channel too.
    return ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
}

void SdlAudioDevice::SetVolume(int voice, float volume) {
    if (const int ch = ChannelOf(voice); ch >= 0) Mix_Volume(ch, MixVolume(volume));
    if (Held* w = Find(waiting, voice)) w->volume = volume;
    if (Held* s = Find(streamed, voice)) {
        s->volume = volume;
        if (voice == onAir) Mix_VolumeMusic(MixVolume(volume));
    }
}

void SdlAudioDevice::Update() {
    if (!mixer) return;
    for (int ch = 0; ch < CHANNELS; ++ch)
        if (channels[ch].voice && !Mix_Playing(ch)) channels[ch].voice = 0;
    // A streamed one-shot that reached its end is over.
    if (onAir && !Mix_PlayingMusic()) {
        const int ended = onAir;
        onAir = 0;
        std::erase_if(streamed, [ended](const Held& s) { return s.voice == ended; });
    }
    // Voices whose clip has finished decoding start now, under the id they were given.
    std::vector<Held> still;
    for (Held& w : waiting) {
        if (!w.handle->Decoded()) {
            still.push_back(std::move(w));
            continue;
        }
        if (Start(w.name, *w.handle, w.volume, w.loop, w.voice) > 0 && w.paused) Pause(w.voice);
    }
    waiting.swap(still);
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
