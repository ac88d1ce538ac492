#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

/// The last stage of the mix: a make-up gain that brings the headroomed mix to phone loudness,
/// then a look-ahead peak limiter, so the loud moments (a big clear over the music) are held
/// under the ceiling instead of clipping. Below the ceiling the samples pass with the gain alone.
/// One instance per output stream; Process runs on the audio thread only.
class MasterBus {
public:
    /// `gainDb` make-up gain; `ceilingDb` the highest sample peak let out (dBFS), set low enough
    /// that the true peak between samples stays under −1 dBFS.
    MasterBus(float gainDb, float ceilingDb, int sampleRate, int channels);
    /// Applies gain and limiting to interleaved 16-bit samples in place. The output runs
    /// LOOKAHEAD_MS behind the input.
    void Process(std::int16_t* samples, std::size_t frames);
    /// Gain reduction now, dB (0 when not limiting).
    float ReductionDb() const;

    /// How far ahead the limiter sees a peak coming, milliseconds.
    static constexpr float LOOKAHEAD_MS = 2.0f;
    /// Time for the gain to recover after a peak, milliseconds (to 1/e).
    static constexpr float RELEASE_MS = 120.0f;
    /// The mix level the game is mastered to: the make-up gain over the headroomed mix.
    static constexpr float GAME_GAIN_DB = 11.5f;
    /// The sample-peak ceiling the game's mix is limited to.
    static constexpr float GAME_CEILING_DB = -1.8f;

private:
    float gain, ceiling;
    int channels;
    std::size_t look;             ///< Look-ahead in frames.
    std::vector<float> delay;     ///< look × channels samples, a ring.
    std::vector<float> needed;    ///< Gain each frame in the ring needs to stay under the ceiling.
    std::size_t at = 0;           ///< Ring position of the oldest frame.
    float envelope = 1;           ///< Gain applied now.
    float release;                ///< Per-frame recovery coefficient.
};
