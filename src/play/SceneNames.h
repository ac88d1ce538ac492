#pragma once

/// The names scenes are loaded by, for the game code that moves between them; the scenes
/// register their builders under the same names.
namespace SceneNames {
/// The start scene: the first the app opens; it goes straight into a game.
inline constexpr const char* START = "Start";
/// The menu scene of the modes.
inline constexpr const char* MENU = "Menu";
/// The play scene.
inline constexpr const char* GAME_PLAY = "GamePlay";
}  // namespace SceneNames
