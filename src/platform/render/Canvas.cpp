/*
 * Lays out UI trees by combining each level's anchors, size and transform into a UIPlacement: a
 * rect in the object's own space and a matrix from there to canvas units. Place finds one object's
 * placement by recursing up to a canvas, while Visit walks whole trees downwards; both build on
 * Child. CanvasToScreen adds the last step, from canvas units to pixels.
 */
#include "platform/render/Canvas.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/InstanceList.h"
#include "platform/render/Screen.h"

namespace {
// Placement of a child given its parent's placement.
UIPlacement Child(const GameObject& object, const UIPlacement& parent) {
    UIPlacement p;
    p.canvas = parent.canvas;
    const Transform& t = object.transform;
    if (const auto* rt = object.GetComponent<RectTransform>()) {
        const Rect& pr = parent.rect;
        // Anchors are fractions of the parent's rect: with x = -100 and width 200, anchors 0.25
        // and 0.75 give -50 and 50.
        const float ax0 = pr.x + pr.width * rt->anchorMin.x, ax1 = pr.x + pr.width * rt->anchorMax.x;
        const float ay0 = pr.y + pr.height * rt->anchorMin.y, ay1 = pr.y + pr.height * rt->anchorMax.y;
        // sizeDelta is added to the span between the anchors: a span of 100 with -20 gives 80.
        // Equal anchors have no span, so sizeDelta is then the whole size.
        const float w = ax1 - ax0 + rt->sizeDelta.x, h = ay1 - ay0 + rt->sizeDelta.y;
        // The pivot lies at its own fraction of the anchor span, moved by anchoredPosition: span
        // -50 to 50, pivot 0.5 and offset 10 give 10. Only z comes from localPosition.
        const Vec3 pivotPos{ax0 + (ax1 - ax0) * rt->pivot.x + rt->anchoredPosition.x,
                            ay0 + (ay1 - ay0) * rt->pivot.y + rt->anchoredPosition.y, t.localPosition.z};
        p.localToCanvas = parent.localToCanvas * Affine::Make(pivotPos, t.localRotation, t.localScale);
        // The local origin is the pivot, so rotation and scale act about it; width 80 with pivot
        // 0.5 runs from -40 to 40.
        p.rect = {-rt->pivot.x * w, -rt->pivot.y * h, w, h};
    } else {
        p.localToCanvas = parent.localToCanvas * Affine::Make(t.localPosition, t.localRotation, t.localScale);
        // Without a RectTransform the parent's rect is passed on, so children below still have
        // something to anchor to.
        p.rect = parent.rect;
    }
    return p;
}

UIPlacement CanvasRoot(Canvas& canvas) {
    UIPlacement p;
    p.canvas = &canvas;
    const Vec2 size = canvas.Size();
    p.rect = {0, 0, size.x, size.y};
    return p;
}

void VisitTree(GameObject& object, const UIPlacement& placement,
               const std::function<void(GameObject&, const UIPlacement&)>& visitor) {
    // Parents are visited before their children. An inactive child is skipped with its whole
    // subtree.
    visitor(object, placement);
    for (const auto& child : object.children())
        if (child->activeSelf()) VisitTree(*child, Child(*child, placement), visitor);
}
}  // namespace

Canvas::Canvas() { InstanceList<Canvas>::Add(this, instanceSlot); }
Canvas::~Canvas() { InstanceList<Canvas>::Remove(instanceSlot); }
const std::vector<Canvas*>& Canvas::All() { return InstanceList<Canvas>::All(); }

namespace {
/// Pixels per unit that fit a reference of `reference` units into the screen.
float FitScale(Vec2 reference) {
    if (reference.x <= 0 || reference.y <= 0) return 1.0f;
    // The smaller ratio lets the whole reference fit: 640 × 1280 on a 1280 × 1280 screen gives
    // min(2, 1) = 1.
    return std::min(static_cast<float>(Screen::width()) / reference.x, static_cast<float>(Screen::height()) / reference.y);
}
}  // namespace

float Canvas::ScaleFactor() const { return FitScale(referenceResolution); }

Rect Canvas::DesignArea() {
    const float width = DESIGN.x * FitScale(DESIGN);
    return {(static_cast<float>(Screen::width()) - width) / 2, 0, width, static_cast<float>(Screen::height())};
}

Vec2 Canvas::Size() const {
    const float s = ScaleFactor();
    // The width stays the reference's, while the height follows the screen: reference 640 × 1280
    // on a 640 × 1600 screen has scale 1 and size 640 × 1600.
    return {referenceResolution.x, static_cast<float>(Screen::height()) / s};
}

namespace UILayout {

UIPlacement Place(const GameObject& object) {
    // The nearest canvas ends the climb, the object's own included. If none is found, the result
    // has no canvas, which callers must check.
    if (auto* canvas = object.GetComponent<Canvas>()) return CanvasRoot(*canvas);
    if (!object.parent()) return {};
    const UIPlacement parent = Place(*object.parent());
    if (!parent.canvas) return {};
    return Child(object, parent);
}

Affine CanvasToScreen(const Canvas& canvas) {
    const float s = canvas.ScaleFactor();
    Affine a;
    a.m00 = s;
    // Canvas y runs up and screen y down, so y is negated and shifted by the screen height: canvas
    // y = 0 lands on the bottom edge.
    a.m11 = -s;
    a.tx = (static_cast<float>(Screen::width()) - canvas.referenceResolution.x * s) / 2;  // centred
    a.ty = static_cast<float>(Screen::height());
    return a;
}

Rect ScreenRect(const GameObject& object) {
    const UIPlacement p = Place(object);
    if (!p.canvas) return {};
    const Affine m = CanvasToScreen(*p.canvas) * p.localToCanvas;
    const Rect& r = p.rect;
    // All four corners are mapped because rotation can make any of them the outermost; the result
    // is their axis-aligned bounding box.
    const Vec2 pts[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y + r.height}),
                         m.Apply({r.x + r.width, r.y + r.height})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Vec2& q : pts) {
        x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void Visit(const std::function<void(GameObject&, const UIPlacement&)>& visitor, bool behindWorld) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : Canvas::All())
        if (c->isActiveAndEnabled() && (c->sortingOrder < 0) == behindWorld) canvases.push_back(c);
    // Lower orders are visited first; the stable sort keeps canvases of equal order as Canvas::All
    // lists them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : canvases) VisitTree(c->gameObject(), CanvasRoot(*c), visitor);
}

}  // namespace UILayout
