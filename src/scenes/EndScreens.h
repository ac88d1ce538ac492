#pragma once

/// The play scene's end-of-game screens on their own canvas: the revive offer, the game-over
/// screen and the best-score screen, all closed.
namespace EndScreens {
/// Canvas order: over the world and the header, under the black cover and the ads.
inline constexpr int SORTING_ORDER = 50;
void Build();
}  // namespace EndScreens
