#pragma once
// Small synthesis toolkit for the sound effects and music: oscillators, noise, filters,
// envelopes, bells, and the finishing pass that makes every clip click-free and level.

#include <cmath>
#include <cstddef>
#include <vector>

#include "Rng.h"

constexpr int SAMPLE_RATE = 44100;
constexpr float TWO_PI = 6.28318530717959f;

/// Mono float samples at SAMPLE_RATE, nominally within ±1.
using Samples = std::vector<float>;

inline size_t Frames(float seconds) { return size_t(std::lround(seconds * float(SAMPLE_RATE))); }
inline float NoteHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }
/// Exponential glide from f0 to f1 over `time` seconds, held at f1 after.
inline float Glide(float f0, float f1, float t, float time) {
    return f0 * std::pow(f1 / f0, std::fmin(1.0f, std::fmax(0.0f, t / time)));
}
/// Quick rise over `attack` seconds (smooth), then exponential decay with time constant `tau`.
float AttackDecay(float t, float attack, float tau);
/// Attack, decay to `sustain`, hold until `length`, then release; 0 before start and after.
float Adsr(float t, float attack, float decay, float sustain, float release, float length);

/// A phase-accumulating oscillator; call one waveform per sample.
class Osc {
public:
    explicit Osc(float startPhase = 0) : phase(startPhase) {}
    float Sine(float hz);
    float Triangle(float hz);
    /// Band-limited (polyBLEP) sawtooth.
    float Saw(float hz);
    /// Band-limited square with duty `width`.
    float Square(float hz, float width = 0.5f);

private:
    float Advance(float hz);
    double phase;
};

/// White, pink and brown noise from one seeded source.
class Noise {
public:
    explicit Noise(uint64_t seed) : rng(seed) {}
    float White() { return rng.Signed(); }
    float Pink();
    float Brown();

private:
    Rng rng;
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, brown = 0;
};

/// RBJ biquad; coefficients may be changed per sample for sweeps.
class Biquad {
public:
    void LowPass(float hz, float q = 0.707f);
    void HighPass(float hz, float q = 0.707f);
    /// Constant 0 dB peak gain band-pass.
    void BandPass(float hz, float q);
    float Process(float x);

private:
    void Set(float b0, float b1, float b2, float a0, float a1, float a2);
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1 = 0, z2 = 0;
};

/// Adds a struck bell/glass tone: inharmonic partials with their own decays.
/// `brightness` 0..1 sets how much of the upper partials sounds.
void AddBell(Samples& s, float start, float hz, float length, float gain, float brightness = 0.6f);
/// Adds a plucked, marimba-like tone (fundamental plus a fast-fading fourth partial).
void AddPluck(Samples& s, float start, float hz, float length, float gain);
/// Adds `src` into `dst` from `start` seconds on, scaled by `gain`.
void MixIn(Samples& dst, const Samples& src, float start, float gain);

/// Makes a clip ready to ship: high-pass against DC, fades of `fadeMs` at both ends so the
/// first and last samples are silent, the mean removed under a window (so it stays zero at
/// the ends) and the peak set to `peakDb` dBFS.
void Finish(Samples& s, float fadeMs = 4.0f, float peakDb = -3.0f);
