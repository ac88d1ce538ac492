// The immediate-mode overlay drawn with the engine's own primitives: a tinted rectangle for each
// window and its labels as UI text, on any Graphics device.
#include "platform/render/Overlay.h"

#include <map>

#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/DrawContext.h"

namespace Overlay {
namespace {
/// Line height of overlay text in pixels.
constexpr float kTextPixels = 14;

struct WindowState {
    Rect rect;
    bool draggable = false;      ///< Asked for by the content last frame.
    bool dragRequested = false;  ///< Asked for by the content this frame.
    bool dragging = false;       ///< The pointer went down on it and holds it.
    Vec2 grab;                   ///< Pointer position less the window's corner while dragged.
};
std::map<int, WindowState> windows;
Graphics* target = nullptr;  ///< The device of the open overlay frame.
Color guiColor = Color::White();
WindowState* current = nullptr;

/// Screen pixels (y down) as the local units (y up) the sprite drawing takes.
Affine PixelsToScreen(const Graphics& g) {
    Affine a;
    a.m11 = -1;
    a.ty = static_cast<float>(g.Height());
    return a;
}

Rect Flipped(const Graphics& g, Rect r) { return {r.x, static_cast<float>(g.Height()) - r.y - r.height, r.width, r.height}; }

Color Tinted(Color c) { return {c.r * guiColor.r, c.g * guiColor.g, c.b * guiColor.b, c.a * guiColor.a}; }

bool Inside(Rect r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height; }
}  // namespace

void SetColor(Color c) { guiColor = c; }

Rect Window(int id, Rect rect, const std::function<void(int)>& content, const std::string& title) {
    WindowState& state = windows[id];
    state.rect = rect;
    // A draggable window follows the pointer from a press on it until the release.
    const Vec2 pointer = Input::mousePosition();
    if (state.draggable && Input::GetMouseButtonDown(0) && Inside(state.rect, pointer)) {
        state.dragging = true;
        state.grab = {pointer.x - state.rect.x, pointer.y - state.rect.y};
    }
    if (state.dragging && Input::GetMouseButton(0)) {
        state.rect.x = pointer.x - state.grab.x;
        state.rect.y = pointer.y - state.grab.y;
    } else {
        state.dragging = false;
    }
    if (target) {
        const Color back{0.1f * guiColor.r, 0.1f * guiColor.g, 0.1f * guiColor.b, 0.55f * guiColor.a};
        SpriteDraw::Fill(*target, PixelsToScreen(*target), Flipped(*target, state.rect), back);
        if (!title.empty()) {
            const Rect bar{state.rect.x, state.rect.y - kTextPixels - 4, state.rect.width, kTextPixels + 4};
            SpriteDraw::Fill(*target, PixelsToScreen(*target), Flipped(*target, bar), back);
            SpriteDraw::Text(*target, title, PixelsToScreen(*target), Flipped(*target, bar), TextAnchor::MiddleLeft,
                             kTextPixels, 1, false, Tinted(Color::White()));
        }
    }
    current = &state;
    state.dragRequested = false;
    if (content) content(id);
    state.draggable = state.dragRequested;
    current = nullptr;
    return state.rect;
}

void Label(Rect rect, const std::string& text, const LabelStyle& style) {
    if (!target) return;
    // Window-relative: placed from the corner of the window being drawn.
    const Vec2 corner = current ? Vec2{current->rect.x, current->rect.y} : Vec2{0, 0};
    const Rect box{corner.x + rect.x, corner.y + rect.y, rect.width, rect.height};
    SpriteDraw::Text(*target, text, PixelsToScreen(*target), Flipped(*target, box), style.alignment, kTextPixels, 1,
                     false, Tinted(style.textColor), true);
}

void DragWindow() {
    if (current) current->dragRequested = true;
}

void Render(Graphics& graphics) {
    if (OverlayDrawer::All().empty()) return;
    graphics.SetClip(std::nullopt);
    target = &graphics;
    guiColor = Color::White();
    const auto drawers = OverlayDrawer::All();
    for (OverlayDrawer* d : drawers)
        if (d->isActiveAndEnabled()) d->OnGUI();
    target = nullptr;
}

void Shutdown() {
    windows.clear();
    target = nullptr;
    current = nullptr;
}

}  // namespace Overlay
