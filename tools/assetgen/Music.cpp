#include "Music.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Synth.h"
#include "Wav.h"

namespace {

// A stereo loop of a whole number of beats. Notes are written modulo the loop length, so a
// tail that runs past the end continues at the start and the last sample flows into the first.
class Loop {
public:
    Loop(int bpm, int beats) : beatFrames(size_t(SAMPLE_RATE) * 60 / size_t(bpm)), left(beatFrames * size_t(beats)), right(left.size()) {}

    size_t Length() const { return left.size(); }
    size_t At(double beat) const { return size_t(std::llround(beat * double(beatFrames))); }
    float BeatSeconds() const { return float(beatFrames) / float(SAMPLE_RATE); }
    /// Mixes a rendered note in at `beat`, panned −1 (left) … +1 (right), equal power.
    void Add(double beat, const Samples& note, float gain, float pan) {
        float a = (pan + 1.0f) * 0.25f * 3.14159265f;
        float gl = std::cos(a) * gain, gr = std::sin(a) * gain;
        size_t from = At(beat) % Length();
        for (size_t i = 0; i < note.size(); ++i) {
            size_t j = (from + i) % Length();
            left[j] += note[i] * gl;
            right[j] += note[i] * gr;
        }
    }

    size_t beatFrames;
    Samples left, right;
};

// ---- Instruments: each renders one note (with its release tail) into a fresh buffer. ----

// Warm pad: three detuned saws and a sub triangle through a gently moving low-pass.
Samples Pad(float hz, float seconds, float cutoff) {
    float release = 1.0f;
    Samples s(Frames(seconds + release));
    Osc a(0.0f), b(0.31f), sub;
    Biquad lp1, lp2;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / float(SAMPLE_RATE);
        float e = Adsr(t, 0.45f, 0.6f, 0.8f, release, seconds);
        float v = 0.55f * a.Saw(hz * 0.996f) + 0.55f * b.Saw(hz * 1.004f) + 0.5f * sub.Triangle(hz * 0.5f);
        if (i % 64 == 0) {  // the sweep is slow; new coefficients every 64 samples will do
            float f = cutoff * (0.8f + 0.2f * std::sin(TWO_PI * 0.25f * t));
            lp1.LowPass(f, 0.6f);
            lp2.LowPass(f, 0.6f);
        }
        s[i] = lp2.Process(lp1.Process(v)) * e;
    }
    return s;
}

// Round bass: sine with a little triangle, plucked envelope.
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

// Soft electric piano: two-operator FM whose brightness fades as the note rings.
Samples Keys(float hz, float seconds) {
    float release = 0.5f;
    Samples s(Frames(seconds + release));
    Osc mod;
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / float(SAMPLE_RATE);
        float e = Adsr(t, 0.006f, 0.5f, 0.45f, release, seconds) * std::exp(-t * 0.8f);
        float index = 1.4f * std::exp(-t * 5.0f) + 0.25f;
        // Phase modulation: the modulator (same frequency) bends the carrier's phase.
        s[i] = std::sin(TWO_PI * float(phase) + index * mod.Sine(hz)) * e;
        phase += double(hz) / double(SAMPLE_RATE);
        phase -= std::floor(phase);
    }
    return s;
}

// Short plucked triangle for arpeggios and ostinatos.
Samples Pluck(float hz, float seconds) {
    Samples s(Frames(seconds + 0.25f));
    Osc a, b;
    Biquad lp;
    lp.LowPass(std::min(6000.0f, hz * 6), 0.7f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / float(SAMPLE_RATE);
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

// Clock tick: a resonant click.
Samples Tock(float hz, uint64_t seed) {
    Samples s(Frames(0.1f));
    Noise n(seed);
    Biquad bp;
    bp.BandPass(hz, 9.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / float(SAMPLE_RATE);
        s[i] = bp.Process(i < 40 ? n.White() : 0.0f) * 4.0f * AttackDecay(t, 0.0003f, 0.02f);
    }
    return s;
}

// ---- Mixing ----

// Freeverb-style room, run over the loop twice so that the tail of the end is already in the
// filters when the start is recorded: the reverb wraps round the loop point too.
void Reverb(Loop& loop, float wet, float feedback, float damp) {
    struct Comb {
        std::vector<float> buf;
        size_t pos = 0;
        float store = 0;
        float Process(float x, float fb, float d) {
            float y = buf[pos];
            store = y * (1 - d) + store * d;
            buf[pos] = x + store * fb;
            pos = (pos + 1) % buf.size();
            return y;
        }
    };
    struct Allpass {
        std::vector<float> buf;
        size_t pos = 0;
        float Process(float x) {
            float b = buf[pos];
            buf[pos] = x + b * 0.5f;
            pos = (pos + 1) % buf.size();
            return b - x;
        }
    };
    const size_t combLen[4] = {1116, 1188, 1277, 1356}, apLen[2] = {556, 441};
    for (int ch = 0; ch < 2; ++ch) {
        Samples& s = ch == 0 ? loop.left : loop.right;
        size_t spread = ch == 0 ? 0 : 23;
        std::vector<Comb> combs(4);
        std::vector<Allpass> aps(2);
        for (int i = 0; i < 4; ++i) combs[size_t(i)].buf.assign(combLen[i] + spread, 0.0f);
        for (int i = 0; i < 2; ++i) aps[size_t(i)].buf.assign(apLen[i] + spread, 0.0f);
        Samples out(s.size());
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < s.size(); ++i) {
                float x = s[i] * 0.25f, y = 0;
                for (Comb& c : combs) y += c.Process(x, feedback, damp);
                for (Allpass& a : aps) y = a.Process(y);
                if (pass == 1) out[i] = y;
            }
        for (size_t i = 0; i < s.size(); ++i) s[i] += wet * out[i];
    }
}

// Removes the mean, tames peaks softly and sets the loop's peak to −3 dBFS.
void Master(Loop& loop) {
    for (Samples* s : {&loop.left, &loop.right}) {
        double sum = 0;
        for (float v : *s) sum += v;
        float mean = float(sum / double(s->size()));
        for (float& v : *s) v -= mean;
    }
    float peak = 0;
    for (const Samples* s : {&loop.left, &loop.right})
        for (float v : *s) peak = std::max(peak, std::fabs(v));
    if (peak <= 0) return;
    float g = 0.7079f / peak;
    for (Samples* s : {&loop.left, &loop.right})
        for (float& v : *s) v *= g;
}

// ---- The background loop: 90 BPM, eight bars in C major, calm and light. ----

struct Bar {
    int root;              // bass note
    std::vector<int> pad;  // chord voicing
};

Loop Background() {
    Loop loop(90, 32);
    const Bar bars[8] = {
        {36, {60, 64, 67, 71}}, {33, {57, 60, 64, 67}}, {41, {57, 60, 64, 65}}, {43, {55, 59, 62, 69}},
        {36, {60, 64, 67, 71}}, {40, {55, 59, 62, 64}}, {41, {57, 60, 64, 65}}, {43, {55, 59, 62, 67}},
    };
    float beat = loop.BeatSeconds();
    for (int b = 0; b < 8; ++b) {
        double at = b * 4.0;
        const Bar& bar = bars[b];
        for (size_t k = 0; k < bar.pad.size(); ++k)
            loop.Add(at, Pad(NoteHz(float(bar.pad[k])), 4 * beat, 1400), 0.11f, -0.5f + float(k) / 3.0f);
        loop.Add(at, Bass(NoteHz(float(bar.root)), 1.7f * beat), 0.42f, 0);
        loop.Add(at + 2.0, Bass(NoteHz(float(bar.root + 7)), 0.9f * beat), 0.36f, 0);
        loop.Add(at + 3.5, Bass(NoteHz(float(bar.root + 12)), 0.45f * beat), 0.3f, 0);
        // Arpeggio in eighths over the chord, an octave up.
        static const int order[8] = {0, 1, 2, 3, 2, 1, 2, 1};
        for (int e = 0; e < 8; ++e) {
            int note = bar.pad[size_t(order[e])] + 12;
            loop.Add(at + e * 0.5, Pluck(NoteHz(float(note)), 0.4f * beat), 0.075f, e % 2 ? 0.45f : -0.45f);
        }
        loop.Add(at, Kick(1.0f), 0.35f, 0);
        loop.Add(at + 2.0, Kick(0.9f), 0.25f, 0);
        for (int e = 0; e < 8; ++e) loop.Add(at + e * 0.5, Shaker(uint64_t(1000 + b * 8 + e), e % 2 ? 0.035f : 0.02f), e % 2 ? 0.09f : 0.05f, 0.3f);
    }
    // Melody: start beat, length in beats, MIDI note.
    struct N {
        double at, len;
        int note;
    };
    const N melody[] = {
        {0, 1, 76}, {1, 1, 79}, {2, 0.5, 81}, {2.5, 0.5, 79}, {3, 1, 76},
        {4, 1.5, 72}, {5.5, 0.5, 74}, {6, 2, 76},
        {8, 1, 81}, {9, 0.5, 79}, {9.5, 0.5, 77}, {10, 1, 76}, {11, 1, 72},
        {12, 2, 74}, {14, 1, 67}, {15, 1, 74},
        {16, 0.5, 76}, {16.5, 0.5, 79}, {17, 1.5, 84}, {18.5, 0.5, 83}, {19, 1, 79},
        {20, 1, 83}, {21, 1, 79}, {22, 2, 76},
        {24, 1, 77}, {25, 1, 81}, {26, 1, 84}, {27, 1, 81},
        {28, 1.5, 79}, {29.5, 0.5, 77}, {30, 2, 74},
    };
    for (const N& n : melody) loop.Add(n.at, Keys(NoteHz(float(n.note)), float(n.len) * beat), 0.22f, 0.1f);
    Reverb(loop, 0.28f, 0.8f, 0.35f);
    Master(loop);
    return loop;
}

// ---- The revive-offer loop: 140 BPM, eight bars in A minor, a ticking clock and a pulse. ----

Loop SaveMe() {
    Loop loop(140, 32);
    const Bar bars[8] = {
        {45, {57, 60, 64}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {40, {56, 59, 64}},
        {45, {57, 60, 64}}, {45, {57, 60, 64}}, {38, {57, 62, 65}}, {40, {56, 59, 64}},
    };
    float beat = loop.BeatSeconds();
    for (int b = 0; b < 8; ++b) {
        double at = b * 4.0;
        const Bar& bar = bars[b];
        for (size_t k = 0; k < bar.pad.size(); ++k) {
            Samples p = Pad(NoteHz(float(bar.pad[k])), 4 * beat, 1800);
            // Tremolo on the pad makes it restless.
            for (size_t i = 0; i < p.size(); ++i)
                p[i] *= 0.75f + 0.25f * std::sin(TWO_PI * 7.0f * float(i) / float(SAMPLE_RATE));
            loop.Add(at, p, 0.1f, -0.4f + 0.4f * float(k));
        }
        for (int e = 0; e < 8; ++e) loop.Add(at + e * 0.5, Bass(NoteHz(float(bar.root)), 0.3f * beat), e % 2 ? 0.3f : 0.4f, 0);
        // Ostinato: up and down the chord in eighths.
        static const int order[8] = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int e = 0; e < 8; ++e)
            loop.Add(at + e * 0.5, Pluck(NoteHz(float(bar.pad[size_t(order[e])] + 12)), 0.35f * beat), 0.12f, e % 2 ? 0.35f : -0.35f);
        // Clock: tick on the beat, tock on the off-beat of each pair.
        for (int q = 0; q < 4; ++q) loop.Add(at + q, Tock(q % 2 ? 1500.0f : 2200.0f, uint64_t(500 + b * 4 + q)), 0.32f, q % 2 ? 0.25f : -0.25f);
        // Heartbeat: lub-dub at the start of each bar.
        loop.Add(at, Kick(0.9f), 0.5f, 0);
        loop.Add(at + 0.375, Kick(0.8f), 0.32f, 0);
        for (int e = 0; e < 8; ++e) loop.Add(at + e * 0.5 + 0.25, Shaker(uint64_t(3000 + b * 8 + e), 0.02f), 0.05f, 0.2f);
    }
    Reverb(loop, 0.18f, 0.76f, 0.4f);
    Master(loop);
    return loop;
}

}  // namespace

std::vector<Job> MusicJobs(const std::string& dir) {
    return {
        [dir] {
            Loop l = Background();
            if (!WriteWavStereo(dir + "/bg.wav", l.left, l.right)) ReportFailure();
        },
        [dir] {
            Loop l = SaveMe();
            if (!WriteWavStereo(dir + "/saveme.wav", l.left, l.right)) ReportFailure();
        },
    };
}
