#pragma once

/// The leaderboard pop-up of a scene, on its own canvas, closed: the shade, the loading
/// indicator, the panel with the title, ten rows of the top list and the player's own row, the
/// rename controls and the no-connection notice. Every scene with a leaderboard button builds one.
namespace LeaderBoardScreen {
/// Canvas order: over the end-of-game screens and the settings pop-up, under the black cover and the ads.
inline constexpr int SORTING_ORDER = 90;
/// Rows of the top list (the player's own row comes after them).
inline constexpr int TOP_ROWS = 10;
void Build();
}  // namespace LeaderBoardScreen
