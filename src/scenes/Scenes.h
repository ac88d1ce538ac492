#pragma once
#include <string>

#include "play/SceneNames.h"

/// The game's scenes, written as code: which objects exist, their layout and wiring.
namespace Scenes {
/// Makes every scene loadable by name.
void RegisterAll();
/// Prepares the run as the start scene does — stored settings read, mode `mode` applied (10 when
/// it is not 8, 9, 10 or 11) — and names the scene to open.
std::string Boot(int mode);
}  // namespace Scenes
