/*
 * Synthesises single notes and percussion hits, one buffer per call. Each function sizes its
 * buffer, then for each sample shapes an oscillator or noise source with an envelope, most of them
 * through a filter. Oscillators and filters carry state from one sample to the next, so each is
 * stepped once per sample, in order. The pitched notes get extra time beyond seconds for their
 * tails.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>

Samples Pad(float hz, float seconds, float cutoff) {
    float release = 1.0f;
    Samples s(Frames(seconds + release));
    Osc a(0.0f), b(0.31f), sub;
    Biquad lp1, lp2;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / float(SAMPLE_RATE);
        float e = Adsr(t, 0.45f, 0.6f, 0.8f, release, seconds);
        // The saws sit 0.4% below and above the pitch: at 440 Hz they are about 3.5 Hz apart and
        // beat slowly. The triangle is an octave lower.
        float v = 0.55f * a.Saw(hz * 0.996f) + 0.55f * b.Saw(hz * 1.004f) + 0.5f * sub.Triangle(hz * 0.5f);
        if (i % 64 == 0) {  // the sweep is slow; new coefficients every 64 samples will do
            // The cutoff swings between 0.6 and 1.0 times the given value once every 4 seconds. i
            // = 0 passes the test, so both filters are set before their first sample.
            float f = cutoff * (0.8f + 0.2f * std::sin(TWO_PI * 0.25f * t));
            lp1.LowPass(f, 0.6f);
            lp2.LowPass(f, 0.6f);
        }
        s[i] = lp2.Process(lp1.Process(v)) * e;
    }
    return s;
}

Samples Bass(float hz, float seconds) {
    float release = 0.12f;
    Samples s(Frames(seconds + release));
    Osc a, b;
    Biquad lp;
    lp.LowPass(900, 0.7f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / float(SAMPLE_RATE);
        float e = Adsr(t, 0.006f, 0.25f, 0.55f, release, seconds);
        s[i] = lp.Process(0.8f * a.Sine(hz) + 0.35f * b.Triangle(hz)) * e;
    }
    return s;
}

Samples Keys(float hz, float seconds) {
    float release = 0.5f;
    Samples s(Frames(seconds + release));
    Osc mod;
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / float(SAMPLE_RATE);
        float e = Adsr(t, 0.006f, 0.5f, 0.45f, release, seconds) * std::exp(-t * 0.8f);
        // The modulation depth falls from 1.65 toward 0.25, so a note starts bright and mellows.
        float index = 1.4f * std::exp(-t * 5.0f) + 0.25f;
        // Phase modulation: the modulator (same frequency) bends the carrier's phase.
        s[i] = std::sin(TWO_PI * float(phase) + index * mod.Sine(hz)) * e;
        // Phase is counted in cycles and wrapped to 0..1, so its conversion to float stays precise
        // on long notes.
        phase += double(hz) / double(SAMPLE_RATE);
        phase -= std::floor(phase);
    }
    return s;
}

Samples Pluck(float hz, float seconds) {
    Samples s(Frames(seconds + 0.25f));
    Osc a, b;
    Biquad lp;
    // The cutoff follows the pitch at six times hz and stops rising at 6000, reached at 1000 Hz.
    lp.LowPass(std::min(6000.0f, hz * 6), 0.7f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / float(SAMPLE_RATE);
        // Past seconds an extra decay sets in; over the 0.25 s tail it falls to e^-5, under 1%, so
        // the cut is not heard as a click.
        float e = AttackDecay(t, 0.003f, 0.18f) * (t > seconds ? std::exp(-(t - seconds) / 0.05f) : 1.0f);
        s[i] = lp.Process(0.7f * a.Triangle(hz) + 0.3f * b.Sine(hz * 2)) * e;
    }
    return s;
}

Samples Kick(float punch) {
    Samples s(Frames(0.35f));
    Osc o;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / float(SAMPLE_RATE);
        // punch scales only the starting pitch, not the loudness.
        s[i] = o.Sine(Glide(120 * punch, 45, t, 0.09f)) * AttackDecay(t, 0.002f, 0.12f);
    }
    return s;
}

Samples Shaker(uint64_t seed, float tau) {
    Samples s(Frames(0.12f));
    Noise n(seed);
    Biquad hp;
    hp.HighPass(6500, 0.7f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / float(SAMPLE_RATE);
        s[i] = hp.Process(n.White()) * AttackDecay(t, 0.004f, tau);
    }
    return s;
}

Samples Tock(float hz, uint64_t seed) {
    Samples s(Frames(0.1f));
    Noise n(seed);
    Biquad bp;
    bp.BandPass(hz, 9.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / float(SAMPLE_RATE);
        // Noise feeds the narrow filter for 40 samples only; after that it gets zeros and rings on
        // near hz while the envelope fades it.
        s[i] = bp.Process(i < 40 ? n.White() : 0.0f) * 4.0f * AttackDecay(t, 0.0003f, 0.02f);
    }
    return s;
}
