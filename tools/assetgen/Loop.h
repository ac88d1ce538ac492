#pragma once
// A seamless stereo music loop: notes wrap round its end, and so does the reverb.

#include "Synth.h"

/// A stereo loop of a whole number of beats at a tempo whose beat is a whole number of
/// samples. Notes are written modulo the loop length, so a tail that runs past the end
/// continues at the start and the last sample flows into the first.
class Loop {
public:
    Loop(int bpm, int beats);

    size_t Length() const { return left.size(); }
    /// Sample index of a (fractional) beat.
    size_t At(double beat) const;
    float BeatSeconds() const { return float(beatFrames) / float(SAMPLE_RATE); }
    /// Mixes a rendered note in at `beat`, panned −1 (left) … +1 (right), equal power.
    void Add(double beat, const Samples& note, float gain, float pan);

    /// Samples per beat.
    size_t beatFrames;
    Samples left, right;
};

/// Freeverb-style room added to the loop. The filters run over the loop twice and only the
/// second pass is kept, so the tail of the end is already sounding when the start is heard.
void Reverb(Loop& loop, float wet, float feedback, float damp);
/// Removes the mean of each channel and sets the loop's peak to −11 dBFS: the music sits a few
/// LU under the effects of play, as a mastered game mix has it.
void Master(Loop& loop);
