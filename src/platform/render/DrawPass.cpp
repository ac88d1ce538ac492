/*
 * Paints a frame in layers, so the order of calls decides what covers what: rear canvases, world
 * items, front canvases, focus ring, side bars, overlay. The screen size is set first because the
 * world mapping is derived from it. One context serves both canvas passes and the world, and its
 * mask rectangles are filled in before any world item is drawn. Without a main camera the frame is
 * still drawn, on black.
 */
#include "platform/render/DrawPass.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/KeyFocus.h"
#include "platform/render/Canvas.h"
#include "platform/render/Overlay.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/UI.h"

namespace DrawPass {
namespace {
// Puts the camera's position at the middle of the screen and flips y, which points up in the
// world. Without a camera on a 720 × 1280 output, world (1, 2) lands at pixel (460, 440).
Affine WorldToScreen(const Camera* cam) {
    Affine a;
    const float ppu = cam ? cam->PixelsPerUnit() : 100.0f;
    const Vec3 c = cam ? cam->transform().position() : Vec3{};
    a.m00 = ppu;
    a.m11 = -ppu;
    a.tx = Screen::width() / 2.0f - c.x * ppu;
    a.ty = Screen::height() / 2.0f + c.y * ppu;
    return a;
}

// The y flip swaps top and bottom, so the corners are sorted again to keep width and height
// positive.
Rect ToScreenRect(const Affine& m, Rect r) {
    const Vec2 a = m.Apply({r.x, r.y}), b = m.Apply({r.x + r.width, r.y + r.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void DrawCanvases(DrawContext& ctx, bool behindWorld) {
    UILayout::Visit(
        [&](GameObject& object, const UIPlacement& p) {
            for (const auto& c : object.Components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (!g || !g->enabled()) continue;
                const Affine m = UILayout::CanvasToScreen(*p.canvas) * p.localToCanvas;
                g->DrawUI(ctx, m, p.rect);
            }
        },
        behindWorld);
}
}  // namespace

void DrawFrame(Graphics& g) {
    Screen::SetSize(g.Width(), g.Height());
    Camera* cam = Camera::main();
    g.SetClip(std::nullopt);
    g.Clear(cam ? cam->backgroundColor : Color::Black());

    DrawContext ctx{g, WorldToScreen(cam), {}, cam ? cam->PixelsPerUnit() : 100.0f, 1, {}};
    DrawCanvases(ctx, true);

    for (SpriteMask* mask : SpriteMask::All())
        if (mask->isActiveAndEnabled() && mask->sprite) ctx.maskRects.push_back(ToScreenRect(ctx.worldToScreen, mask->Bounds()));

    // Kept between frames (main thread only), so a frame's sort allocates nothing.
    static std::vector<DrawItem> items;
    items.clear();
    for (Renderer* r : Renderer::All())
        if (r->isActiveAndEnabled()) r->CollectDrawItems(items);
    // Far to near; equal depth by sorting order, then as collected: creation order, then part
    // order. The small keys are sorted, not the items with their placements.
    struct Key {
        float z;
        int sortingOrder;
        std::uint32_t item;
    };
    static std::vector<Key> keys;
    keys.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) keys[i] = {items[i].world.z, items[i].sortingOrder, static_cast<std::uint32_t>(i)};
    // Ending on the item index leaves no two keys equal, so std::sort, which is not stable, still
    // gives one fixed order. Items (z 5, order 0), (z 2, order 1), (z 2, order 0) are drawn first,
    // third, second.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.z != b.z) return a.z > b.z;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.item < b.item;
    });
    for (const Key& key : keys) {
        const DrawItem& item = items[key.item];
        if (item.renderer->maskInteraction == MaskInteraction::VisibleInsideMask) {
            // Drawn once per mask rectangle, so with no enabled mask the item does not appear at
            // all.
            for (const Rect& clip : ctx.maskRects) {
                g.SetClip(clip);
                item.renderer->Draw(ctx, item);
            }
            g.SetClip(std::nullopt);
        } else {
            item.renderer->Draw(ctx, item);
        }
    }

    DrawCanvases(ctx, false);
    KeyFocus::DrawRing(g);
    // Bars beside the portrait design on a screen wider than it: what lies beyond (pieces
    // flying off, the ends of backgrounds) is not part of the picture.
    const Rect design = Canvas::DesignArea();
    const float right = design.x + design.width, screenWidth = static_cast<float>(Screen::width());
    // A design area 720 wide at x 140 on a 1000 pixel screen gives bars at 0–140 and 860–1000.
    if (design.x >= 1) {
        SpriteDraw::Fill(g, Affine{}, {0, 0, design.x, design.height}, Color::Black());
        SpriteDraw::Fill(g, Affine{}, {right, 0, screenWidth - right, design.height}, Color::Black());
    }
    g.DrawOverlay();
}

}  // namespace DrawPass
