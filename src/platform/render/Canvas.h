#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/render/DrawContext.h"

class GameObject;

/// Root of a user interface: a reference resolution of 720 × 1280 units scaled to fit the
/// screen, centred (a taller screen gets a taller canvas; a wider one gets bars beside it, so the
/// portrait design stays whole at any window shape). Drawn over the world, or behind it when its
/// sortingOrder is negative; canvases draw in sortingOrder, then creation order.
class Canvas : public Component {
public:
    /// The portrait design, in canvas units.
    static constexpr Vec2 DESIGN{720, 1280};

    Canvas();
    ~Canvas() override;
    Vec2 referenceResolution = DESIGN;  ///< Design units.
    int sortingOrder = 0;                 ///< Negative: drawn before the world.
    /// When set, the back key goes to the topmost active canvas that has one (highest
    /// sortingOrder, the later one on a tie) and nothing else sees it in that frame: a page
    /// drawn over everything takes the key as an app's own full-screen page does on a phone.
    std::function<void()> onBackKey;

    /// Pixels per canvas unit for the current screen.
    float ScaleFactor() const;
    /// Canvas size in its units (width is the reference width).
    Vec2 Size() const;
    static const std::vector<Canvas*>& All();
    /// The screen rectangle (pixels, y down) that the portrait design covers: the whole screen
    /// unless the screen is wider than the design, then a centred column with bars beside it.
    static Rect DesignArea();
private:
    std::size_t instanceSlot = 0;  ///< Index in the list of every live one.
};

/// Anchored placement of a UI element inside its parent's rectangle (units of the canvas).
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};       ///< Fraction of the parent rectangle, 0..1 from bottom-left.
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition;            ///< Pivot offset from the anchor reference point.
    Vec2 sizeDelta{100, 100};         ///< Size beyond the anchors' span.
    Vec2 pivot{0.5f, 0.5f};           ///< 0..1 of its own rectangle.

    /// Sets both anchors to one point.
    void SetAnchor(Vec2 anchor) { anchorMin = anchorMax = anchor; }
    /// Stretches over the whole parent with no margin.
    void Stretch() { anchorMin = {0, 0}; anchorMax = {1, 1}; sizeDelta = {0, 0}; }
};

/// Placement of one element, as the layout computes it.
struct UIPlacement {
    Affine localToCanvas;  ///< The element's local units to canvas units.
    Rect rect;             ///< The element's rectangle in its local units.
    Canvas* canvas = nullptr;
};

/// Layout of UI hierarchies: where each element lands on the canvas and on the screen.
namespace UILayout {
/// The placement of an object under a canvas; canvas is nullptr when it has none.
UIPlacement Place(const GameObject& object);
/// Canvas units to screen pixels for a canvas.
Affine CanvasToScreen(const Canvas& canvas);
/// Screen-space axis-aligned bounds of an element (pixels, y down).
Rect ScreenRect(const GameObject& object);
/// Visits active elements of every canvas in drawing order (canvases sorted), parent before children.
void Visit(const std::function<void(GameObject&, const UIPlacement&)>& visitor, bool behindWorld);
}  // namespace UILayout
