#pragma once
#include <string>

#include "platform/core/Math.h"

class GameObject;

/// Finding objects by name and where they are on screen, for scripts and the built-in player.
namespace Locate {
/// The first object named `name`, active ones first, in the active scene, then the persistent one.
GameObject* Object(const std::string& name);
/// Screen point (pixels) of an object: the centre of a UI element's rectangle, or a world
/// object's position through the main camera. false when neither applies.
bool ScreenPoint(const GameObject& object, Vec2& out);
}  // namespace Locate
