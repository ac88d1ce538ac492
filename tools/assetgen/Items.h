#pragma once
// The special items that sit on cells: bomb, rockets, time bonus, star.

#include "SpriteWriter.h"

/// Adds bomb, rocket_h, rocket_v, rocket_fly, time_bonus, star, and the clock's clock_frame,
/// time_bar and time_bar_low.
void AddItemSprites(SpriteWriter& out);
