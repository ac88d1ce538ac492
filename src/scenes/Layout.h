#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/Math.h"

class Button;
class SkeletonGraphic;
class GameObject;
class Image;
class Text;
struct Color;

/// Building blocks every scene uses: the fitted camera, the background, UI objects.
namespace Layout {
/// The main camera with its fitter for the 720 × 1280 … 1600 portrait design.
GameObject* MakeCamera();
/// The background picture behind the world.
GameObject* MakeBackground();
/// A UI object under `parent` anchored at `anchor`, at `position` from it, of `size` canvas units.
GameObject* UIObject(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position, Vec2 size);
/// A UI object stretched over its parent.
GameObject* UIFill(const std::string& name, GameObject* parent);
/// A picture on a new UI object; `sliced` keeps the sprite's borders.
Image* UIImage(const std::string& name, GameObject* parent, const std::string& sprite, Vec2 anchor, Vec2 position,
               Vec2 size, bool sliced = false);
/// A text on a new UI object.
Text* UIText(const std::string& name, GameObject* parent, const std::string& text, Vec2 anchor, Vec2 position,
             Vec2 size, float fontSize, Color color);
/// A button: a 9-sliced face `face`, an optional icon at its left (or centred when there is no
/// label), an optional label; it bounces with the click sound, then runs `onClick`.
Button* UIButton(const std::string& name, GameObject* parent, const std::string& face, const std::string& icon,
                 const std::string& label, Vec2 anchor, Vec2 position, Vec2 size, std::function<void()> onClick);
/// One button of an icon row: its object name, its icon and what a tap does (may be empty).
struct IconButton {
    const char* name;
    const char* icon;
    std::function<void()> onClick;
};
/// A row of square icon buttons on the face `face`, `side` canvas units each, centred on the
/// anchor's x with their centres `pitch` apart, at `y` from the anchor; in the order given.
std::vector<Button*> IconRow(GameObject* parent, const std::string& face, Vec2 anchor, float y, float pitch, float side,
                             const std::vector<IconButton>& buttons);
/// A decoration: a floating cluster rig of the sprites `parts` on a UI object anchored at
/// `anchor`, its bottom edge at `position`; `lift` raises the parts above it, in canvas units.
SkeletonGraphic* UIDecoration(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 position,
                              std::initializer_list<const char*> parts, float lift);
}  // namespace Layout
