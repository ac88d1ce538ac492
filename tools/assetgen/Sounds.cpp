#include "Sounds.h"

#include <algorithm>
#include <cmath>

#include "Synth.h"
#include "Wav.h"

namespace {

float T(size_t i) { return float(i) / float(SAMPLE_RATE); }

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
    Finish(s);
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
    Finish(s, 6.0f);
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
    Finish(s);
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

struct SoundDef {
    const char* name;
    Samples (*make)();
};

Samples Explode1() { return JewelExplode(0); }
Samples Explode2() { return JewelExplode(1); }
Samples Explode3() { return JewelExplode(2); }
Samples Explode4() { return JewelExplode(3); }
Samples Explode5() { return JewelExplode(4); }
Samples Explode6() { return JewelExplode(5); }
Samples Good() { return Praise({72, 76, 79}, 0.085f, 0.9f, 0.0f); }
Samples Great() { return Praise({74, 78, 81, 86}, 0.08f, 1.1f, 0.15f); }
Samples AmazingSound() { return Praise({76, 80, 83, 88, 92}, 0.075f, 1.3f, 0.25f); }
Samples ExcellentSound() { return Praise({77, 81, 84, 89, 93, 96}, 0.07f, 1.6f, 0.35f); }
Samples ReliveTick() { return Tick(1800, 0.3f); }

const SoundDef SOUNDS[] = {
    {"place0", Place},
    {"move_bad", MoveBad},
    {"JewelExplose1", Explode1},
    {"JewelExplose2", Explode2},
    {"JewelExplose3", Explode3},
    {"JewelExplose4", Explode4},
    {"JewelExplose5", Explode5},
    {"JewelExplose6", Explode6},
    {"sound_good", Good},
    {"sound_great", Great},
    {"sound_amazing", AmazingSound},
    {"sound_exilent", ExcellentSound},
    {"erase", Erase},
    {"Down", Down},
    {"btn", Button},
    {"over", Over},
    {"Up", Up},
    {"score", Score},
    {"newbest", NewBest},
    {"dialog", Dialog},
    {"boomActive", BoomActive},
    {"boomBreak", BoomBreak},
    {"boomEat", BoomEat},
    {"RocketsFlight9db", RocketFlight},
    {"appear", Appear},
    {"ReliveCountdown", ReliveTick},
    {"Countdown", Countdown},
};

}  // namespace

std::vector<Job> SoundJobs(const std::string& dir) {
    std::vector<Job> jobs;
    for (const SoundDef& d : SOUNDS) {
        const SoundDef* def = &d;
        jobs.push_back([dir, def] {
            if (!WriteWavMono(dir + "/" + def->name + ".wav", def->make())) ReportFailure();
        });
    }
    return jobs;
}

int SoundCount() { return int(sizeof SOUNDS / sizeof SOUNDS[0]); }
