#pragma once
#include <string>

#include "platform/core/Math.h"

class GameObject;

/// Building blocks every scene uses: the fitted camera, the background, UI objects.
namespace Layout {
/// The main camera with its fitter for the 720 × 1280 … 1600 portrait design.
GameObject* MakeCamera();
/// The background picture behind the world.
GameObject* MakeBackground();
/// A UI object under `parent` anchored at `anchor`, at `position` from it, of `size` canvas units.
GameObject* UIObject(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size);
}  // namespace Layout
