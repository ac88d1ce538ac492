/*
 * Turns sprites, solid fills and text into textured quads for the graphics device. Draw, Fill and
 * Text each work out a local rectangle with y up and its texture coordinates with v down, then
 * pass both to Quad, which applies the matrix and issues the draw. No state is kept between calls,
 * and fully transparent tints return early.
 */
#include "platform/render/DrawContext.h"

#include <algorithm>
#include <cmath>

namespace SpriteDraw {
namespace {
void Quad(Graphics& g, const Bitmap& bitmap, const Affine& m, float x0, float y0, float x1, float y1, Rect uv, Color tint,
          bool snap = false) {
    // An empty or inverted rectangle draws nothing, which also drops the slices of a border whose
    // width is zero.
    if (x1 <= x0 || y1 <= y0) return;
    // Local y is up: the top edge is y1.
    Vec2 corners[4] = {m.Apply({x0, y1}), m.Apply({x1, y1}), m.Apply({x1, y0}), m.Apply({x0, y0})};
    // Pieces that share edges land on whole pixels, so no pixel is covered twice or missed.
    if (snap && m.m01 == 0 && m.m10 == 0)
        for (Vec2& c : corners) c = {std::round(c.x), std::round(c.y)};
    g.DrawQuad(bitmap, corners, uv, tint);
}
}  // namespace

float ScaleOf(const Affine& a) {
    // The length of each matrix column is the scale along that local axis, whatever the rotation.
    // A 2 by 3 scale turned by 30 degrees still returns 3.
    const float sx = std::sqrt(a.m00 * a.m00 + a.m10 * a.m10);
    const float sy = std::sqrt(a.m01 * a.m01 + a.m11 * a.m11);
    return std::max(sx, sy);
}

void Draw(Graphics& g, const Sprite& sprite, const Affine& m, Rect r, Color tint, bool sliced, float borderScale,
          bool flipX, bool flipY) {
    if (!sprite.bitmap || tint.a <= 0.0f) return;
    const float bw = static_cast<float>(sprite.bitmap->width), bh = static_cast<float>(sprite.bitmap->height);
    const float u0 = sprite.rect.x / bw, v0 = sprite.rect.y / bh;
    const float u1 = (sprite.rect.x + sprite.rect.width) / bw, v1 = (sprite.rect.y + sprite.rect.height) / bh;
    if (!sliced || !sprite.HasBorder()) {
        // A flip starts at the far edge and runs backwards: u from 0.25 to 0.75 becomes start 0.75
        // with width -0.5. The corners stay where they are.
        Rect uv{flipX ? u1 : u0, flipY ? v1 : v0, (flipX ? -1 : 1) * (u1 - u0), (flipY ? -1 : 1) * (v1 - v0)};
        Quad(g, *sprite.bitmap, m, r.x, r.y, r.x + r.width, r.y + r.height, uv, tint);
        return;
    }
    // Nine slices: borders keep their size (shrunk together if the rect is smaller than both).
    float l = sprite.borderLeft * borderScale, rt = sprite.borderRight * borderScale;
    float t = sprite.borderTop * borderScale, b = sprite.borderBottom * borderScale;
    // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5 and the middle
    // column vanishes. The second test keeps the division away from zero.
    if (l + rt > r.width && l + rt > 0) { const float k = r.width / (l + rt); l *= k; rt *= k; }
    if (t + b > r.height && t + b > 0) { const float k = r.height / (t + b); t *= k; b *= k; }
    const float xs[4] = {r.x, r.x + l, r.x + r.width - rt, r.x + r.width};
    const float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};  // bottom to top
    const float us[4] = {u0, u0 + sprite.borderLeft / bw, u1 - sprite.borderRight / bw, u1};
    const float vs[4] = {v1, v1 - sprite.borderBottom / bh, v0 + sprite.borderTop / bh, v0};  // texture v grows down
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Row 0 is the bottom row, so vs[row + 1] is the slice's upper edge in the texture.
            // Starting there matches Quad, whose first corner is the top left.
            Rect uv{us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]};
            Quad(g, *sprite.bitmap, m, xs[col], ys[row], xs[col + 1], ys[row + 1], uv, tint, true);
        }
}

void Fill(Graphics& g, const Affine& m, Rect r, Color tint) {
    if (tint.a <= 0.0f) return;
    Quad(g, *Bitmap::White(), m, r.x, r.y, r.x + r.width, r.y + r.height, {0, 0, 1, 1}, tint);
}

void Text(Graphics& g, const std::string& text, const Affine& m, Rect box, TextAnchor anchor, float lineHeight,
          float pixelScale, bool bold, Color tint, bool shrinkToFit) {
    if (text.empty() || tint.a <= 0.0f || lineHeight <= 0) return;
    // The text is rasterized near its final size on screen: 0.5 units at 100 pixels per unit gives
    // 50 pixels. When the clamp to 4..400 applies, k below still yields the requested line height
    // by stretching the quad.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(lineHeight * pixelScale)), 4, 400);
    const TextImage img = g.RenderText(text, pixelSize, bold);
    if (!img.bitmap || img.width == 0) return;
    float k = lineHeight / static_cast<float>(pixelSize);  // local units per raster pixel
    // Reducing k shrinks the height along with the width, so the letters keep their proportions.
    // An image 300 pixels wide at k = 0.01 takes 3 units; a box of 2 lowers k to about 0.0067.
    if (shrinkToFit && box.width > 0 && img.width * k > box.width) k = box.width / static_cast<float>(img.width);
    const float w = img.width * k, h = img.height * k;
    const int a = static_cast<int>(anchor);
    const int col = a % 3, row = a / 3;  // row 0 upper, 2 lower
    // A box of zero size works as a point: centred text then starts at box.x - w / 2.
    const float x = col == 0 ? box.x : col == 1 ? box.x + (box.width - w) / 2 : box.x + box.width - w;
    const float y = row == 0 ? box.y + box.height - h : row == 1 ? box.y + (box.height - h) / 2 : box.y;
    Quad(g, *img.bitmap, m, x, y, x + w, y + h, {0, 0, 1, 1}, tint);
}

}  // namespace SpriteDraw
