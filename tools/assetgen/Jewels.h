#pragma once
// The six jewel faces and everything drawn in a jewel's likeness: the empty cell, placement
// shadows, line-preview cracks and the end-of-game cell covers.

#include "Canvas.h"
#include "SpriteWriter.h"

/// One jewel colour, indexed by the jewel sprite id 0..5.
struct JewelColor {
    const char* name;
    Rgba base;
};

/// skyblue, green, pink, red, purple, orange — in sprite id order.
extern const JewelColor JEWEL_COLORS[6];
/// Side of a cell-sized sprite in pixels (0.8 world units at 200 px per unit).
constexpr int CELL_PX = 160;

/// A bevelled, glossy jewel face of the given base colour on a `size` × `size` canvas.
Canvas JewelFace(Rgba base, int size = CELL_PX);

/// The jewel of sprite id `id` as the board shows it: the face of its colour with the jewel's
/// own symbol set into its table, so that it reads without colour.
Canvas PlayingJewel(int id, int size = CELL_PX);

/// Adds jewel_*, cell_empty, shadow_*, crack_*_0..3 and cover_*.
void AddJewelSprites(SpriteWriter& out);
