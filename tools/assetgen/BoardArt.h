#pragma once
// The scene behind play: background, board frame, tray glow, fades and the gem decorations.

#include "Canvas.h"
#include "SpriteWriter.h"

/// A round, brilliant-cut gem (octagonal table, eight facets) of `size` px.
Canvas RoundGem(Rgba base, int size);

/// Adds background, board_frame, tray_slot, black, white and deco_gem_cluster.
void AddBoardSprites(SpriteWriter& out);
