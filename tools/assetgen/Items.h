#pragma once
// The special items that sit on cells: bomb, rockets, time bonus, star.

#include "SpriteWriter.h"

/// Adds bomb, rocket_h, rocket_v, rocket_fly, time_bonus and star.
void AddItemSprites(SpriteWriter& out);
