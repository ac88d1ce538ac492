#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

class SdlClipHandle;

/// The SDL2_mixer sound backend: 44100 Hz, stereo, 16-bit, CHANNELS mixing channels. Each voice
/// holds a channel; a voice id names one use of a channel, so an old id never reaches a channel
/// that was reused. Clips of STREAM_SECONDS and more (the music loops) are not decoded whole:
/// they play through SDL_mixer's one music stream, decoded as they sound. One streamed voice
/// sounds at a time; a paused one gives up the stream to another and, resumed, takes it back at
/// the sample where it paused. With no usable output at all it runs silent (every Play returns 0).
/// One instance at a time; it opens the mixer when made and closes it when destroyed.
class SdlAudioDevice final : public AudioDevice {
public:
    /// Mixing channels: enough for every effect that overlaps at the busiest moment plus music.
    static constexpr int CHANNELS = 48;
    /// Clips at least this long are streamed: a 21 s loop decoded whole is 3.7 MB of samples.
    static constexpr float STREAM_SECONDS = 5;

    SdlAudioDevice();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    /// No output could be opened, not even the dummy driver.
    bool isSilent() const { return !mixer; }

    bool Prepare(AudioClip& clip, const std::string& bytes) override;
    int Play(const AudioClip& clip, float volume, bool loop) override;
    void Pause(int voice) override;
    void Resume(int voice) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVolume(int voice, float volume) override;
    /// Frees the channels of voices that reached their end.
    void Update() override;
    /// Bytes of decoded samples the device holds now (streamed clips hold none).
    std::size_t DecodedBytes() const;

    struct Mixer;  ///< Open-mixer state shared with the clip handles this device made.

private:
    /// A voice the device keeps itself rather than on a channel: one asked for while its clip was
    /// still decoding, or one of a streamed clip.
    struct Held {
        int voice = 0;
        std::string name;
        std::shared_ptr<SdlClipHandle> handle;
        float volume = 1;
        bool loop = false;
        bool paused = false;
        double position = 0;  ///< Streamed: seconds into the clip where it paused, while off the stream.
    };
    /// The voice of that id in `voices`, or nullptr.
    static Held* Find(std::vector<Held>& voices, int voice);
    /// Plays a decoded clip on a channel under `voice`; 0 when it cannot.
    int Start(const std::string& name, const SdlClipHandle& handle, float volume, bool loop, int voice);

    struct Channel {
        int voice = 0;      ///< Voice using the channel, 0 when free.
        bool loop = false;  ///< Looping voices are never taken over by a new sound.
        long order = 0;     ///< Start order, to take over the oldest one-shot first.
    };
    /// The channel of a live voice, or -1.
    int ChannelOf(int voice) const;
    /// A free channel, else the oldest one-shot's (halted); -1 when all hold loops.
    int TakeChannel();

    /// Puts `s` on the music stream at its position; the voice there before keeps its place.
    bool PutOnAir(Held& s);
    /// Whether the voice on the stream is sounding (not paused, not at its end).
    bool OnAirSounds() const;

    /// Live voices of streamed clips. The one on the music stream is `onAir`; the others are
    /// paused and wait, with their place in the clip, to get the stream back.
    std::vector<Held> streamed;
    int onAir = 0;                   ///< Voice on the music stream, 0 when none.
    bool warnedTakeover = false;     ///< "Took the stream from a sounding voice" was logged once.

    std::shared_ptr<Mixer> mixer;  ///< Null when silent.
    std::vector<Channel> channels;
    std::vector<Held> waiting;  ///< Voices whose clip is still decoding, in the order asked.
    long started = 0;             ///< Voices started, for Channel::order.
    bool warnedFull = false;      ///< "All channels loop" was logged once.
};
