#pragma once
// Effects drawn over the board: hint marker, break bursts, bomb explosion, light sweep,
// sparkles, shards and confetti.

#include "SpriteWriter.h"

/// Adds hint_marker, burst_*, shard_*, spark, explosion, light and confetti_0..5.
void AddEffectSprites(SpriteWriter& out);
