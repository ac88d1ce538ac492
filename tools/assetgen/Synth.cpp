/*
 * Generates and shapes mono audio one sample at a time. Oscillators and noise produce values,
 * envelopes and filters shape them, and the bell and pluck voices add whole notes into a buffer
 * the caller has already sized; whatever runs past its end is dropped. Oscillators, noise and
 * filters carry state between calls, so each voice needs its own object, called once per sample in
 * order. The finishing pass belongs after all mixing, because it sets the level from the clip's
 * final peak.
 */
#include "Synth.h"

#include <algorithm>

namespace {

float Smoothstep01(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3 - 2 * u);
}

}  // namespace

// The two pieces meet at 1 when `t` equals `attack`. A zero attack goes straight to the decay, so
// the division is never reached.
float AttackDecay(float t, float attack, float tau) {
    if (t < 0) return 0;
    if (t < attack) {
        float u = t / attack;
        return u * u * (3 - 2 * u);
    }
    return std::exp(-(t - attack) / tau);
}

float Adsr(float t, float attack, float decay, float sustain, float release, float length) {
    if (t < 0) return 0;
    float level;
    if (t < attack) level = t / attack;
    else if (t < attack + decay) level = 1.0f - (1.0f - sustain) * (t - attack) / decay;
    else level = sustain;
    // A note may end before its attack does: with attack 0.1, length 0.05 and release 0.2, the
    // release starts from 0.5, and at t = 0.15 the level is 0.5 × 0.5 × 0.5 = 0.125.
    if (t > length) {
        // Release from wherever the envelope stood at note-off.
        float atOff = length < attack ? length / attack
                      : length < attack + decay ? 1.0f - (1.0f - sustain) * (length - attack) / decay
                                                : sustain;
        float r = (t - length) / release;
        level = r >= 1 ? 0.0f : atOff * (1.0f - r) * (1.0f - r);
    }
    return level;
}

// Returns the phase before stepping, so the first sample uses the start phase. Wrapping to one
// cycle keeps precision steady on long notes.
float Osc::Advance(float hz) {
    float p = float(phase);
    phase += double(hz) / double(SAMPLE_RATE);
    phase -= std::floor(phase);
    return p;
}

float Osc::Sine(float hz) { return std::sin(TWO_PI * Advance(hz)); }

float Osc::Triangle(float hz) {
    float p = Advance(hz);
    // Phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1, so the wave starts at its peak.
    return 4.0f * std::fabs(p - 0.5f) - 1.0f;
}

namespace {

// Polynomial band-limited step correction at phase t for increment dt.
float PolyBlep(float t, float dt) {
    // Only the samples within one step of the wrap are corrected: from -1 up to 0 just after it,
    // and from 0 up to 1 just before it.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

}  // namespace

float Osc::Saw(float hz) {
    float dt = hz / float(SAMPLE_RATE);
    float p = Advance(hz);
    // At phase 0 the plain ramp gives -1 and the correction is -1, so the result is 0, the middle
    // of the jump.
    return 2.0f * p - 1.0f - PolyBlep(p, dt);
}

float Osc::Square(float hz, float width) {
    float dt = hz / float(SAMPLE_RATE);
    float p = Advance(hz);
    float v = p < width ? 1.0f : -1.0f;
    v += PolyBlep(p, dt);
    // Shifts the phase so that the falling edge lands on 0, where the correction expects a jump.
    // With width 0.25, phase 0.1 becomes 0.85.
    float q = p - width;
    if (q < 0) q += 1.0f;
    v -= PolyBlep(q, dt);
    return v;
}

float Noise::Pink() {
    // Paul Kellet's refined pink filter.
    float w = White();
    b0 = 0.99886f * b0 + w * 0.0555179f;
    b1 = 0.99332f * b1 + w * 0.0750759f;
    b2 = 0.96900f * b2 + w * 0.1538520f;
    b3 = 0.86650f * b3 + w * 0.3104856f;
    b4 = 0.55000f * b4 + w * 0.5329522f;
    b5 = -0.7616f * b5 - w * 0.0168980f;
    float out = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362f;
    // Holds this white sample for the next call, so it must be set after `out` is summed.
    b6 = w * 0.115926f;
    return out * 0.11f;
}

float Noise::Brown() {
    // Dividing by 1.02 leaks a little of the sum at each step, which pulls the random walk back
    // towards zero.
    brown = (brown + 0.02f * White()) / 1.02f;
    return brown * 3.5f;
}

// Scales everything by `a0`, because `Process` assumes that coefficient is 1. The filter memory is
// left alone, so a sweep carries on without a restart.
void Biquad::Set(float nb0, float nb1, float nb2, float a0, float na1, float na2) {
    b0 = nb0 / a0, b1 = nb1 / a0, b2 = nb2 / a0, a1 = na1 / a0, a2 = na2 / a0;
}

void Biquad::LowPass(float hz, float q) {
    // Keeps the cutoff below half the sample rate; the upper limit here is 19845 Hz.
    hz = std::clamp(hz, 10.0f, 0.45f * float(SAMPLE_RATE));
    float w = TWO_PI * hz / float(SAMPLE_RATE), cw = std::cos(w), alpha = std::sin(w) / (2 * q);
    Set((1 - cw) / 2, 1 - cw, (1 - cw) / 2, 1 + alpha, -2 * cw, 1 - alpha);
}

void Biquad::HighPass(float hz, float q) {
    hz = std::clamp(hz, 10.0f, 0.45f * float(SAMPLE_RATE));
    float w = TWO_PI * hz / float(SAMPLE_RATE), cw = std::cos(w), alpha = std::sin(w) / (2 * q);
    Set((1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 1 + alpha, -2 * cw, 1 - alpha);
}

void Biquad::BandPass(float hz, float q) {
    hz = std::clamp(hz, 10.0f, 0.45f * float(SAMPLE_RATE));
    float w = TWO_PI * hz / float(SAMPLE_RATE), cw = std::cos(w), alpha = std::sin(w) / (2 * q);
    Set(alpha, 0, -alpha, 1 + alpha, -2 * cw, 1 - alpha);
}

float Biquad::Process(float x) {
    // Transposed direct form II.
    float y = b0 * x + z1;
    // `z1` needs the previous `z2`, so these two updates cannot be swapped.
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
}

namespace {

// 1 for most of a note of n frames, easing to 0 over its last fifth so it never stops abruptly.
float TailFade(size_t i, size_t n) {
    float u = float(i) / float(n);
    return u < 0.8f ? 1.0f : 1.0f - Smoothstep01((u - 0.8f) / 0.2f);
}

}  // namespace

void AddBell(Samples& s, float start, float hz, float length, float gain, float brightness) {
    // Partials of a struck glass/metal bar: ratio, relative level, relative decay.
    static const float partials[][3] = {
        {1.0f, 1.0f, 1.0f}, {2.76f, 0.55f, 0.45f}, {5.40f, 0.32f, 0.25f}, {8.93f, 0.18f, 0.14f}, {2.0f, 0.25f, 0.7f},
    };
    size_t from = Frames(start), n = Frames(length);
    for (const auto& p : partials) {
        float f = hz * p[0];
        // Partials near or above half the sample rate would alias. At 3000 Hz the 8.93 partial
        // (26790 Hz) is skipped and the 5.40 one (16200 Hz) still sounds.
        if (f > 0.45f * float(SAMPLE_RATE)) continue;
        float level = p[1] * (p[0] > 1.5f ? brightness : 1.0f) * gain;
        float tau = length * 0.28f * p[2];
        Osc o(p[0] * 0.13f);
        for (size_t i = 0; i < n && from + i < s.size(); ++i) {
            float t = float(i) / float(SAMPLE_RATE);
            s[from + i] += o.Sine(f) * level * AttackDecay(t, 0.0015f, tau) * TailFade(i, n);
        }
    }
}

void AddPluck(Samples& s, float start, float hz, float length, float gain) {
    size_t from = Frames(start), n = Frames(length);
    Osc a, b;
    for (size_t i = 0; i < n && from + i < s.size(); ++i) {
        float t = float(i) / float(SAMPLE_RATE);
        // The overtone fades with a fixed 0.03 s constant, so it colours just the strike however
        // long the note is.
        float v = a.Sine(hz) * AttackDecay(t, 0.003f, length * 0.3f) + 0.35f * b.Sine(hz * 4.0f) * AttackDecay(t, 0.001f, 0.03f);
        s[from + i] += v * gain * TailFade(i, n);
    }
}

void MixIn(Samples& dst, const Samples& src, float start, float gain) {
    size_t from = Frames(start);
    for (size_t i = 0; i < src.size() && from + i < dst.size(); ++i) dst[from + i] += src[i] * gain;
}

void Finish(Samples& s, float fadeMs, float peakDb) {
    if (s.empty()) return;
    // DC blocker (one pole at ~15 Hz).
    float r = 1.0f - TWO_PI * 15.0f / float(SAMPLE_RATE);
    float x1 = 0, y1 = 0;
    for (float& v : s) {
        // `x1` must take the input before `v` is overwritten, since the filter works on
        // differences between inputs.
        float y = v - x1 + r * y1;
        x1 = v;
        y1 = y;
        v = y;
    }
    size_t n = s.size();
    // Capping at half the clip keeps the two fades from overlapping in short clips.
    size_t fade = std::min(n / 2, Frames(fadeMs / 1000.0f));
    for (size_t i = 0; i < fade; ++i) {
        float g = float(i) / float(fade);
        g = g * g * (3 - 2 * g);
        s[i] *= g;
        s[n - 1 - i] *= g;
    }
    s[0] = 0;
    s[n - 1] = 0;
    // Remove what mean is left, shaped by a Hann window so the ends stay exactly silent.
    double sum = 0, wsum = 0;
    std::vector<float> win(n);
    for (size_t i = 0; i < n; ++i) {
        win[i] = 0.5f - 0.5f * std::cos(TWO_PI * float(i) / float(n - 1));
        sum += s[i];
        wsum += win[i];
    }
    // `k` scales the window so that its sum equals the clip's, which makes the subtraction below
    // cancel the mean.
    float k = wsum > 0 ? float(sum / wsum) : 0.0f;
    for (size_t i = 0; i < n; ++i) s[i] -= k * win[i];
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // A silent clip has no peak to divide by and is left as it is. For the rest, -3 dB gives a
    // peak of about 0.708.
    if (peak > 0) {
        float g = std::pow(10.0f, peakDb / 20.0f) / peak;
        for (float& v : s) v *= g;
    }
}
