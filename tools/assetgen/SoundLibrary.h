#pragma once
// The synthesised effect clips, one function per sound. Each returns a finished mono clip
// (click-free ends, no DC, peak at −3 dBFS). The names the game plays them by are in Sounds.cpp.

#include <vector>

#include "Synth.h"

namespace sounds {

// Board (SoundsBoard.cpp).
/// A piece set down: a soft, rounded knock with a glassy tick.
Samples Place();
/// A piece that does not fit: a soft, low "uh-uh".
Samples MoveBad();
/// Jewels shattering, step k = 0..5 of the clear rotation; each step is pitched higher and
/// uses a different noise colour.
Samples JewelExplode(int k);
/// Praise chime: a rising bell arpeggio over `notes` (MIDI), `gap` seconds apart, with an
/// optional high shimmer of level `shimmer`.
Samples Praise(const std::vector<float>& notes, float gap, float len, float shimmer);
/// The whole board cleared for a restart.
Samples Erase();
/// Board and tray sliding into place.
Samples Down();
/// Board and tray flying away.
Samples Up();

// Special items (SoundsItems.cpp).
Samples BoomActive();
Samples BoomBreak();
Samples BoomEat();
Samples RocketFlight();
Samples Appear();
/// A dry clock tick, resonant at `hz`, with a tonal body of level `tone`.
Samples Tick(float hz, float tone);
Samples Countdown();

// Screens (SoundsUi.cpp).
Samples Button();
Samples Over();
Samples Score();
Samples NewBest();
Samples Dialog();

}  // namespace sounds
