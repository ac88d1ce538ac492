#pragma once
#include <string>

#include "play/SceneNames.h"

/// The game's scenes, written as code: which objects exist, their layout and wiring.
namespace Scenes {
/// Makes every scene loadable by name.
void RegisterAll();
/// Names the scene a run opens: the start scene when no mode is given (-1); otherwise the play
/// scene, with the run prepared as the start scene does — stored settings read, the tutorial
/// treated as done, mode `mode` applied (10 when it is not 8, 9, 10 or 11).
std::string Boot(int mode);
}  // namespace Scenes
