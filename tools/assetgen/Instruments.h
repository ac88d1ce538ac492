#pragma once
// The music's instruments. Each renders one note, release tail included, into a new buffer.

#include <cstdint>

#include "Synth.h"

/// Warm pad: two detuned saws and a sub triangle through a slowly moving low-pass at `cutoff`.
Samples Pad(float hz, float seconds, float cutoff);
/// Round bass: sine with a little triangle, plucked envelope.
Samples Bass(float hz, float seconds);
/// Soft electric piano: two-operator phase modulation that mellows as the note rings.
Samples Keys(float hz, float seconds);
/// Short plucked triangle for arpeggios and ostinatos.
Samples Pluck(float hz, float seconds);
/// Soft kick drum; `punch` scales its starting pitch.
Samples Kick(float punch);
/// High-passed noise shaker hit decaying with time constant `tau`.
Samples Shaker(uint64_t seed, float tau);
/// Clock tick: a resonant click at `hz`.
Samples Tock(float hz, uint64_t seed);
