// Sounds of the special items: bombs, rockets, time bonuses and the clock.

#include <algorithm>
#include <cmath>

#include "SoundLibrary.h"

namespace sounds {

namespace {

float T(size_t i) { return float(i) / float(SAMPLE_RATE); }

}  // namespace

// A bomb armed: a metallic click and the hiss of a fuse catching.
Samples BoomActive() {
    Samples s(Frames(0.75f));
    Noise n(71);
    Rng rng(72);
    Biquad hp, click, thunk;
    hp.HighPass(4000, 0.7f);
    click.BandPass(3200, 8.0f);
    Osc low;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = T(i);
        float w = n.White();
        // Fuse: hiss with crackle, swelling in then dying away.
        float crackle = rng.Float() < 0.004f ? rng.Range(0.5f, 1.0f) : 0.0f;
        float hiss = (hp.Process(w) * 0.6f + crackle) * Adsr(t - 0.05f, 0.08f, 0.2f, 0.6f, 0.3f, 0.35f);
        float c = click.Process(t < 0.002f ? w : 0.0f) * 12.0f;
        float th = 0.5f * low.Sine(Glide(180, 90, t, 0.06f)) * AttackDecay(t, 0.001f, 0.04f);
        s[i] = 0.7f * hiss + c + th;
    }
    Finish(s);
    return s;
}

// A bomb going off: a deep boom, a roar of noise closing down, debris crackle.
Samples BoomBreak() {
    float len = 2.0f;
    Samples s(Frames(len));
    Noise n(81);
    Rng rng(82);
    Biquad lp, lp2;
    Osc boom, sub;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = T(i);
        lp.LowPass(Glide(4000, 250, t, 1.0f), 0.7f);
        float roar = lp.Process(0.5f * n.White() + 1.0f * n.Brown()) * AttackDecay(t, 0.004f, 0.45f);
        float b = boom.Sine(Glide(95, 32, t, 0.5f)) * AttackDecay(t, 0.003f, 0.35f);
        float sb = sub.Sine(Glide(55, 28, t, 0.8f)) * AttackDecay(t, 0.01f, 0.6f);
        float crack = rng.Float() < 0.002f * std::exp(-t * 2) ? rng.Signed() * 1.2f : 0.0f;
        s[i] = 1.1f * roar + 0.9f * b + 0.5f * sb + lp2.Process(crack);
        lp2.LowPass(3000, 0.7f);
    }
    Finish(s, 10.0f);
    return s;
}

// A bomb defused by a clear: the fuse snuffed, then a bright reward ding.
Samples BoomEat() {
    Samples s(Frames(0.7f));
    Noise n(91);
    Biquad hp;
    hp.HighPass(3500, 0.7f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = T(i);
        s[i] = 0.5f * hp.Process(n.White()) * Adsr(t, 0.005f, 0.05f, 0.5f, 0.04f, 0.08f);
    }
    AddBell(s, 0.1f, NoteHz(88), 0.6f, 0.5f, 0.5f);
    AddBell(s, 0.16f, NoteHz(95), 0.54f, 0.35f, 0.5f);
    Finish(s);
    return s;
}

// Rockets launching: a whoosh climbing in pitch with a rising engine tone under it.
Samples RocketFlight() {
    Samples s(Frames(1.1f));
    Noise n(101);
    Biquad bp, lp;
    Osc a, b;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = T(i);
        bp.BandPass(Glide(500, 5500, t, 0.9f), 1.6f);
        float env = Adsr(t, 0.06f, 0.2f, 0.8f, 0.35f, 0.72f);
        float w = bp.Process(n.White()) * 1.6f;
        lp.LowPass(Glide(800, 3000, t, 0.9f), 0.8f);
        float tone = lp.Process(0.6f * a.Saw(Glide(180, 900, t, 0.9f)) + 0.4f * b.Saw(Glide(181, 905, t, 0.9f)));
        s[i] = env * (w + 0.25f * tone);
    }
    // A long, dense whoosh that up to four rockets play at once: 12 dB under the other effects'
    // peaks, so even four stay under the praise.
    Finish(s, 4.0f, -15.0f);
    return s;
}

// Time bonus collected: a quick sparkling rise.
Samples Appear() {
    Samples s(Frames(0.75f));
    const float notes[] = {84, 88, 91, 96, 100};
    for (int k = 0; k < 5; ++k) AddBell(s, float(k) * 0.045f, NoteHz(notes[k]), 0.75f - float(k) * 0.045f, 0.3f, 0.7f);
    Noise n(111);
    Biquad hp;
    hp.HighPass(7000, 0.7f);
    for (size_t i = 0; i < s.size(); ++i) s[i] += 0.15f * hp.Process(n.White()) * AttackDecay(T(i), 0.08f, 0.15f);
    Finish(s);
    return s;
}

// One second of the clock: a dry wooden tick.
Samples Tick(float hz, float tone) {
    Samples s(Frames(0.12f));
    Noise n(121);
    Biquad bp;
    bp.BandPass(hz, 7.0f);
    Osc o;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = T(i);
        s[i] = bp.Process(n.White()) * 3.0f * AttackDecay(t, 0.0005f, 0.012f) + tone * o.Sine(hz * 0.5f) * AttackDecay(t, 0.001f, 0.02f);
    }
    Finish(s, 2.0f);
    return s;
}

// The last ten seconds: a tick followed by an urgent two-tone beep.
Samples Countdown() {
    Samples s(Frames(0.4f));
    MixIn(s, Tick(2400, 0.5f), 0, 0.6f);
    Osc a, b;
    Biquad lp;
    lp.LowPass(3500, 0.7f);
    for (size_t i = Frames(0.04f); i < s.size(); ++i) {
        float t = T(i) - 0.04f;
        float hz = t < 0.12f ? 988.0f : 1319.0f;
        float e = Adsr(t, 0.005f, 0.03f, 0.7f, 0.08f, 0.24f);
        s[i] += 0.45f * e * lp.Process(0.6f * a.Square(hz, 0.5f) + 0.4f * b.Sine(hz));
    }
    Finish(s);
    return s;
}

}  // namespace sounds
