#pragma once
#include <string>

/// The game's scenes, written as code: which objects exist, their layout and wiring.
namespace Scenes {
/// Makes every scene loadable by name.
void RegisterAll();
/// The scene the app opens with.
std::string FirstScene();
/// Name of the start scene.
inline constexpr const char* START = "Start";
}  // namespace Scenes
