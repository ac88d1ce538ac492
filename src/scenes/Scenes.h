#pragma once
#include <string>

/// The game's scenes, written as code: which objects exist, their layout and wiring.
namespace Scenes {
/// Makes every scene loadable by name.
void RegisterAll();
/// Prepares the run as the start scene does — stored settings read, mode `mode` applied (10 when
/// it is not 8, 9, 10 or 11) — and names the scene to open.
std::string Boot(int mode);
/// Name of the start scene (the board of jewels fading in).
inline constexpr const char* START = "Start";
/// Name of the menu scene.
inline constexpr const char* MENU = "Menu";
/// Name of the play scene.
inline constexpr const char* GAME_PLAY = "GamePlay";
}  // namespace Scenes
