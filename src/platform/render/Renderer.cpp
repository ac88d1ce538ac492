/*
 * Turns world-space components into sprite and text draws in two phases. Collecting adds DrawItems
 * that carry a world matrix, a part index and a sorting order; Draw later multiplies that stored
 * matrix by the context's worldToScreen, so sorting and drawing share one placement. Renderers and
 * masks also enter per-type instance lists on construction and leave them through instanceSlot on
 * destruction.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <typeinfo>

#include "platform/core/GameObject.h"
#include "platform/core/InstanceList.h"

namespace {
// Places the pivot at the local origin: a 2 by 1 sprite with pivot (0.5, 0.5) gives {-1, -0.5, 2,
// 1}.
Rect LocalSpriteRect(const Sprite& s, Vec2 size) {
    return {-s.pivot.x * size.x, -s.pivot.y * size.y, size.x, size.y};
}
// All four corners are transformed because under rotation any of them can be the extreme one: a
// unit square turned 45 degrees gets a box about 1.41 wide.
Rect WorldBounds(const Affine& m, Rect r) {
    const Vec2 pts[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.width, r.y}), m.Apply({r.x, r.y + r.height}),
                         m.Apply({r.x + r.width, r.y + r.height})};
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Vec2& p : pts) {
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

Renderer::~Renderer() { InstanceList<Renderer>::Remove(instanceSlot); }
const std::vector<Renderer*>& Renderer::All() { return InstanceList<Renderer>::All(); }

void Renderer::CollectDrawItems(std::vector<DrawItem>& out) {
    if (color.a > 0) out.push_back({this, 0, transform().WorldMatrix(), sortingOrder});
}

void SpriteRenderer::Draw(DrawContext& ctx, const DrawItem& item) {
    if (!sprite) return;
    const Affine m = ctx.worldToScreen * item.world;
    const Vec2 drawSize = sliced ? size : sprite->Size();
    // The border scale turns bitmap pixels into world units, so a 40 pixel border at 200 pixels
    // per unit is 0.2 units wide.
    SpriteDraw::Draw(ctx.graphics, *sprite, m, LocalSpriteRect(*sprite, drawSize), color, sliced,
                     1.0f / sprite->pixelsPerUnit, flipX, flipY);
}

Rect SpriteRenderer::Bounds() const {
    if (!sprite) return {};
    return WorldBounds(transform().WorldMatrix(), LocalSpriteRect(*sprite, sliced ? size : sprite->Size()));
}

Color SpritePartsRenderer::TintOf(const Part& p) const {
    return {p.color.r * color.r, p.color.g * color.g, p.color.b * color.b, p.color.a * color.a};
}

void SpritePartsRenderer::CollectDrawItems(std::vector<DrawItem>& out) {
    const Affine object = transform().WorldMatrix();
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const Part& p = parts[k];
        // Skipped parts do not renumber the rest: k stays the index into parts, which Draw uses to
        // find the part again.
        if (!p.sprite || TintOf(p).a <= 0) continue;
        // The product a child object's world matrix would be, so the part lands on the same pixels.
        out.push_back({this, k, object * Affine::Make(p.localPosition, p.localRotation, p.localScale), p.sortingOrder});
    }
}

// The exact type is compared, so an object of a derived class answers false unless it overrides
// this itself.
bool SpritePartsRenderer::ReclaimLater() const { return typeid(*this) == typeid(SpritePartsRenderer); }

void SpritePartsRenderer::Draw(DrawContext& ctx, const DrawItem& item) {
    // The index and sprite are checked again because parts can change between collecting and
    // drawing. Sprite and colour are read now, while the placement is the one stored in the item.
    if (item.part >= parts.size() || !parts[item.part].sprite) return;
    const Part& p = parts[item.part];
    SpriteDraw::Draw(ctx.graphics, *p.sprite, ctx.worldToScreen * item.world, LocalSpriteRect(*p.sprite, p.sprite->Size()),
                     TintOf(p), false, 1.0f / p.sprite->pixelsPerUnit);
}

SpriteMask::SpriteMask() { InstanceList<SpriteMask>::Add(this, instanceSlot); }
SpriteMask::~SpriteMask() { InstanceList<SpriteMask>::Remove(instanceSlot); }
const std::vector<SpriteMask*>& SpriteMask::All() { return InstanceList<SpriteMask>::All(); }

Rect SpriteMask::Bounds() const {
    if (!sprite) return {};
    return WorldBounds(transform().WorldMatrix(), LocalSpriteRect(*sprite, sprite->Size()));
}

void TextMesh::Draw(DrawContext& ctx, const DrawItem& item) {
    const Affine m = ctx.worldToScreen * item.world;
    // A width limit becomes a zero-height box around the anchor point: left, centred or right of it.
    Rect box{0, 0, 0, 0};
    if (maxWidth > 0) {
        // The remainder by 3 is the anchor's column. With maxWidth 4 the box spans 0 to 4, -2 to 2
        // or -4 to 0, so the anchor point stays at the local origin.
        const int col = static_cast<int>(anchor) % 3;
        box = {col == 0 ? 0 : col == 1 ? -maxWidth / 2 : -maxWidth, 0, maxWidth, 0};
    }
    SpriteDraw::Text(ctx.graphics, text, m, box, anchor, size, SpriteDraw::ScaleOf(m), bold, color, maxWidth > 0);
}
