// Sounds of the screens around play: buttons, pop-ups, game over and the score screens.

#include <algorithm>
#include <cmath>

#include "SoundLibrary.h"

namespace sounds {

namespace {

float T(size_t i) { return float(i) / float(SAMPLE_RATE); }

}  // namespace

// Button press: a short, round pop with a tiny click.
Samples Button() {
    Samples s(Frames(0.1f));
    Osc o;
    Noise n(31);
    Biquad hp;
    hp.HighPass(3000, 0.7f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = T(i);
        s[i] = 0.9f * o.Sine(Glide(1150, 480, t, 0.035f)) * AttackDecay(t, 0.001f, 0.022f) +
               0.3f * hp.Process(n.White()) * AttackDecay(t, 0.0003f, 0.003f);
    }
    Finish(s, 2.0f);
    return s;
}

// Game over, first step: a soft descending phrase in minor.
Samples Over() {
    float len = 1.6f;
    Samples s(Frames(len));
    const float notes[] = {76, 72, 69, 64};  // E5 C5 A4 E4
    const float gap = 0.2f;
    Biquad lp;
    lp.LowPass(2200, 0.7f);
    for (int k = 0; k < 4; ++k) {
        float at = float(k) * gap, hold = k == 3 ? 0.7f : 0.16f;
        Osc a, b, vib;
        size_t from = Frames(at);
        for (size_t i = from; i < s.size(); ++i) {
            float t = T(i) - at;
            float e = Adsr(t, 0.015f, 0.1f, 0.6f, 0.35f, hold);
            if (e <= 0 && t > hold) break;
            float hz = NoteHz(notes[k]) * (1.0f + 0.004f * vib.Sine(5.5f) * std::fmin(1.0f, t * 3));
            s[i] += e * (0.6f * a.Triangle(hz) + 0.4f * b.Sine(hz * 2.0f) * 0.3f);
        }
    }
    for (float& v : s) v = lp.Process(v);
    Finish(s, 6.0f);
    return s;
}

// Score count-up tick: a tiny bright coin blip (it repeats every 0.287 s).
Samples Score() {
    Samples s(Frames(0.13f));
    Osc a, b;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = T(i);
        float e = AttackDecay(t, 0.001f, 0.035f);
        float hz = t < 0.035f ? 1568.0f : 2093.0f;
        s[i] = e * (0.7f * a.Sine(hz) + 0.3f * b.Square(hz, 0.5f) * 0.4f);
    }
    Finish(s, 2.0f);
    return s;
}

namespace {

// Brass-like voice: a sawtooth through a low-pass that opens with the envelope.
void AddBrass(Samples& s, float at, float hz, float hold, float gain) {
    Osc a, b;
    Biquad lp;
    size_t from = Frames(at);
    for (size_t i = from; i < s.size(); ++i) {
        float t = T(i) - at;
        float e = Adsr(t, 0.03f, 0.12f, 0.75f, 0.18f, hold);
        if (t > hold + 0.2f) break;
        lp.LowPass(600 + 3200 * e, 0.9f);
        float v = 0.6f * a.Saw(hz) + 0.4f * b.Saw(hz * 1.004f);
        s[i] += gain * e * lp.Process(v);
    }
}

}  // namespace

// New best score: a short fanfare rising to a held major chord, with a cymbal and bells.
Samples NewBest() {
    float len = 2.6f;
    Samples s(Frames(len));
    AddBrass(s, 0.00f, NoteHz(67), 0.12f, 0.5f);
    AddBrass(s, 0.15f, NoteHz(72), 0.12f, 0.5f);
    AddBrass(s, 0.30f, NoteHz(76), 0.12f, 0.5f);
    AddBrass(s, 0.45f, NoteHz(79), 0.35f, 0.55f);
    for (float m : {72.0f, 76.0f, 79.0f, 84.0f}) AddBrass(s, 0.9f, NoteHz(m), 1.1f, 0.32f);
    AddBrass(s, 0.9f, NoteHz(48), 1.1f, 0.35f);
    Noise n(51);
    Biquad hp;
    hp.HighPass(5000, 0.7f);
    for (size_t i = Frames(0.9f); i < s.size(); ++i) {
        float t = T(i) - 0.9f;
        s[i] += 0.12f * hp.Process(n.White()) * AttackDecay(t, 0.002f, 0.3f);
    }
    const float bells[] = {84, 88, 91, 96};
    for (int k = 0; k < 4; ++k) AddBell(s, 0.95f + 0.08f * float(k), NoteHz(bells[k]), 1.4f, 0.2f, 0.6f);
    Finish(s, 10.0f);
    return s;
}

// A pop-up settling: a soft upward whoosh ending in a gentle pop.
Samples Dialog() {
    Samples s(Frames(0.36f));
    Noise n(61);
    Biquad bp;
    Osc o;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = T(i);
        bp.BandPass(Glide(600, 2600, t, 0.2f), 1.2f);
        float w = bp.Process(n.Pink()) * Adsr(t, 0.1f, 0.05f, 0.6f, 0.06f, 0.16f);
        float pop = o.Sine(Glide(520, 900, t - 0.18f, 0.04f)) * AttackDecay(t - 0.18f, 0.002f, 0.04f);
        s[i] = 0.8f * w + 0.8f * pop;
    }
    Finish(s);
    return s;
}

}  // namespace sounds
