#include "Music.h"

#include <vector>

#include "Instruments.h"
#include "Loop.h"
#include "Ogg.h"

namespace {

// One bar of harmony: the bass root and the chord's voicing, as MIDI notes.
struct Bar {
    int root;
    std::vector<int> pad;
};

// The background loop: 90 BPM (29400 samples a beat), eight bars in C major, 21.3 s. A pad,
// a walking bass, a soft arpeggio, a light kick and shaker, and a keys melody on top.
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

// The revive-offer loop: 140 BPM (18900 samples a beat), eight bars in A minor, 13.7 s. A
// trembling pad, a pulsing bass in eighths, a rising-falling ostinato, a tick-tock clock and
// a heartbeat.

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
            if (!WriteOggStereo(dir + "/bg.ogg", l.left, l.right, ClipQuality::Music)) ReportFailure();
        },
        [dir] {
            Loop l = SaveMe();
            if (!WriteOggStereo(dir + "/saveme.ogg", l.left, l.right, ClipQuality::Music)) ReportFailure();
        },
    };
}
