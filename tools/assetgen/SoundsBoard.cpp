// Sounds of the board itself: placing, refusing, clearing and praising.

#include <algorithm>
#include <cmath>

#include "SoundLibrary.h"

namespace sounds {

namespace {

float T(size_t i) { return float(i) / float(SAMPLE_RATE); }

}  // namespace

// A piece dropped onto the board: a soft, rounded knock with a short glassy tick on top.
Samples Place() {
    Samples s(Frames(0.28f));
    Osc body, tick, ring;
    Noise n(11);
    Biquad wood;
    wood.BandPass(900, 2.5f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = T(i);
        float v = 0.9f * body.Sine(Glide(210, 92, t, 0.09f)) * AttackDecay(t, 0.002f, 0.055f);
        v += 0.5f * wood.Process(n.White()) * AttackDecay(t, 0.001f, 0.02f);
        v += 0.12f * tick.Sine(2350) * AttackDecay(t, 0.0005f, 0.012f);
        v += 0.10f * ring.Sine(1318) * AttackDecay(t, 0.002f, 0.06f);
        s[i] = v;
    }
    // Heard at every move: 4 dB under the other effects, so play does not tire the ear.
    Finish(s, 4.0f, -7.0f);
    return s;
}

// A piece that does not fit: a soft, low, two-step "uh-uh".
Samples MoveBad() {
    Samples s(Frames(0.4f));
    Osc a, b;
    Biquad lp, lp2;
    lp.LowPass(1000, 0.7f);
    lp2.LowPass(1000, 0.7f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = T(i);
        float v = 0;
        float e1 = Adsr(t, 0.012f, 0.06f, 0.6f, 0.05f, 0.11f);
        float e2 = Adsr(t - 0.17f, 0.012f, 0.08f, 0.55f, 0.08f, 0.13f);
        v += e1 * (0.7f * a.Square(Glide(330, 300, t, 0.15f), 0.4f) + 0.3f * b.Sine(330));
        v += e2 * (0.7f * a.Square(Glide(247, 220, t - 0.17f, 0.2f), 0.4f) + 0.3f * b.Sine(247));
        s[i] = lp2.Process(lp.Process(v));
    }
    Finish(s);
    return s;
}

// Jewels shattering, the k-th of a six-step rotation (k = 0..5): a bright crack, a crunch of
// tiny shards and a glassy ring, each step pitched higher with its own noise colour.
Samples JewelExplode(int k) {
    static const float ring[6] = {1046.5f, 1174.7f, 1318.5f, 1568.0f, 1760.0f, 2093.0f};
    static const float band[6] = {1800, 2200, 2600, 3000, 3500, 4200};
    float len = 0.7f;
    Samples s(Frames(len));
    Noise n(uint64_t(100 + k));
    Rng rng(uint64_t(200 + k));
    Biquad hp, bp;
    hp.HighPass(900, 0.7f);
    bp.BandPass(band[k], 1.4f);
    // Crack: a short noise burst whose colour changes step by step.
    for (size_t i = 0; i < s.size(); ++i) {
        float t = T(i);
        float src;
        switch (k % 3) {
            case 0: src = n.White(); break;
            case 1: src = n.Pink() * 1.6f; break;
            default: src = 0.6f * n.White() + 0.8f * n.Brown(); break;
        }
        float v = bp.Process(src) * 1.1f + 0.35f * hp.Process(src);
        s[i] = v * AttackDecay(t, 0.0015f, 0.035f + 0.006f * float(k));
    }
    // Crunch: many shard grains, each a ringing high resonance excited by a click.
    int grains = 26 + 6 * k;
    for (int g = 0; g < grains; ++g) {
        float at = 0.005f + 0.32f * std::pow(rng.Float(), 1.8f);
        float hz = rng.Range(2500.0f, 7500.0f) * (1.0f + 0.05f * float(k));
        float amp = rng.Range(0.15f, 0.45f) * (1.0f - at * 1.8f);
        Biquad res;
        res.BandPass(hz, 18.0f);
        size_t from = Frames(at), dur = Frames(0.03f);
        for (size_t i = 0; i < dur && from + i < s.size(); ++i) {
            float x = i < 12 ? n.White() : 0.0f;
            s[from + i] += res.Process(x) * amp * 9.0f;
        }
    }
    // The ring of the breaking glass, with a fifth above.
    AddBell(s, 0.004f, ring[k], 0.6f, 0.30f, 0.8f);
    AddBell(s, 0.02f, ring[k] * 1.5f, 0.45f, 0.12f, 0.7f);
    Finish(s);
    return s;
}

// Praise chimes: a rising arpeggio of bells, longer and higher for bigger clears.
Samples Praise(const std::vector<float>& notes, float gap, float len, float shimmer) {
    Samples s(Frames(len));
    for (size_t i = 0; i < notes.size(); ++i) {
        float at = float(i) * gap;
        AddBell(s, at, NoteHz(notes[i]), len - at, 0.5f, 0.55f);
        AddPluck(s, at, NoteHz(notes[i] - 12), 0.4f, 0.25f);
    }
    // A high shimmer over the last note.
    if (shimmer > 0) {
        Noise n(77);
        Biquad hp;
        hp.HighPass(6000, 0.7f);
        float at = float(notes.size() - 1) * gap;
        for (size_t i = Frames(at); i < s.size(); ++i) {
            float t = T(i) - at;
            s[i] += shimmer * hp.Process(n.White()) * AttackDecay(t, 0.05f, 0.25f) * (0.6f + 0.4f * std::sin(TWO_PI * 14 * t));
        }
    }
    // The praise is the loudest moment of play: 3 dB over the other effects' peaks.
    Finish(s, 6.0f, 0.0f);
    return s;
}

// Whole board cleared for a restart: a broad sweep with a cascade of glass.
Samples Erase() {
    float len = 1.4f;
    Samples s(Frames(len));
    Noise n(5);
    Biquad bp;
    Osc boom;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = T(i);
        bp.BandPass(Glide(350, 5000, t, 0.8f), 1.2f);
        float sweep = bp.Process(n.Pink()) * Adsr(t, 0.25f, 0.3f, 0.5f, 0.6f, 0.6f) * 1.8f;
        s[i] = sweep + 0.5f * boom.Sine(Glide(110, 50, t, 0.3f)) * AttackDecay(t, 0.004f, 0.12f);
    }
    Rng rng(9);
    static const float scale[] = {84, 86, 88, 91, 93, 96, 98, 100};
    for (int i = 0; i < 22; ++i) {
        float at = 0.08f + float(i) * 0.045f + rng.Range(0, 0.02f);
        AddBell(s, at, NoteHz(scale[rng.Int(0, 8)]), std::min(0.5f, len - at), 0.16f, 0.7f);
    }
    Finish(s, 8.0f);
    return s;
}

// Board and tray sliding into place: a falling whoosh that lands with a soft thump.
Samples Down() {
    Samples s(Frames(0.65f));
    Noise n(21);
    Biquad bp;
    Osc thump;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = T(i);
        bp.BandPass(Glide(2600, 450, t, 0.36f), 1.3f);
        float w = bp.Process(n.White()) * Adsr(t, 0.16f, 0.1f, 0.5f, 0.1f, 0.28f);
        float th = thump.Sine(Glide(140, 60, t - 0.34f, 0.12f)) * AttackDecay(t - 0.34f, 0.003f, 0.08f);
        s[i] = w * 0.8f + th;
    }
    Finish(s);
    return s;
}

// Board and tray flying away: a rising whoosh.
Samples Up() {
    Samples s(Frames(0.7f));
    Noise n(41);
    Biquad bp;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = T(i);
        bp.BandPass(Glide(400, 3200, t, 0.55f), 1.5f);
        s[i] = bp.Process(n.Pink()) * Adsr(t, 0.3f, 0.1f, 0.7f, 0.25f, 0.42f);
    }
    Finish(s);
    return s;
}

}  // namespace sounds
