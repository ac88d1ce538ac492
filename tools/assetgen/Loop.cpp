/*
 * Mixes mono notes into a circular stereo buffer, then adds room sound and sets the level. Add
 * accumulates into left and right, which Reverb and Master rewrite in place. Reverb hears only
 * what is already mixed, so it belongs after the last Add, and Master goes last because the other
 * two change the peak.
 */
#include "Loop.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Members initialise in declaration order, so beatFrames must stay declared before left, and left
// before right.
Loop::Loop(int bpm, int beats)
    : beatFrames(size_t(SAMPLE_RATE) * 60 / size_t(bpm)), left(beatFrames * size_t(beats)), right(left.size()) {}

size_t Loop::At(double beat) const { return size_t(std::llround(beat * double(beatFrames))); }

void Loop::Add(double beat, const Samples& note, float gain, float pan) {
    // Pan becomes an angle from 0 to a quarter turn: −1 gives factors 1 and 0, centre about 0.707
    // each.
    float a = (pan + 1.0f) * 0.25f * TWO_PI * 0.5f;
    float gl = std::cos(a) * gain, gr = std::sin(a) * gain;
    size_t from = At(beat) % Length();
    for (size_t i = 0; i < note.size(); ++i) {
        size_t j = (from + i) % Length();
        left[j] += note[i] * gl;
        right[j] += note[i] * gr;
    }
}

void Reverb(Loop& loop, float wet, float feedback, float damp) {
    struct Comb {
        std::vector<float> buf;
        size_t pos = 0;
        float store = 0;
        float Process(float x, float fb, float d) {
            float y = buf[pos];
            // Low-pass in the feedback path: a larger d makes the repeats lose treble faster.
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
        // s stays dry through both passes, as the wet signal is added only afterwards; the first
        // pass just fills the delay lines.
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
    // Silence has no peak to divide by, so it is left as it is.
    if (peak <= 0) return;
    // One gain for both channels keeps the stereo balance.
    float g = 0.2818f / peak;  // −11 dBFS
    for (Samples* s : {&loop.left, &loop.right})
        for (float& v : *s) v *= g;
}
