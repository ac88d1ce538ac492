#include "BoardArt.h"

#include <cmath>

#include "Jewels.h"
#include "Paint.h"
#include "Rng.h"

namespace {

// Portrait background, one pixel per design pixel (100 px per world unit, so it is drawn at
// twice the usual sprite scale), 720 × 1600 so that it covers the tallest supported screen:
// a deep violet-to-navy gradient, a soft glow behind the board, a faint diamond lattice and a
// scatter of dim sparkles.
Canvas Background() {
    const int w = 720, h = 1600;
    Canvas c(w, h);
    Rng rng(0xBAC6);
    Rgba top = Hex(0x2c1c61), mid = Hex(0x1c1a4d), bottom = Hex(0x0b1330);
    Rgba glow = Hex(0x4b3aa6);
    const float cell = 60.0f;           // lattice pitch in px
    const float boardY = 800.0f - 79.0f; // the board's centre sits 0.79 units above the origin
    for (int y = 0; y < h; ++y) {
        float v = (float(y) + 0.5f) / float(h);
        Rgba row = v < 0.45f ? Mix(top, mid, Smoothstep(0.0f, 0.45f, v)) : Mix(mid, bottom, Smoothstep(0.45f, 1.0f, v));
        for (int x = 0; x < w; ++x) {
            float fx = float(x) + 0.5f, fy = float(y) + 0.5f;
            Rgba col = row;
            float dx = (fx - 360.0f) / 450.0f, dy = (fy - boardY) / 560.0f;
            float g = std::exp(-(dx * dx + dy * dy) * 2.2f);
            col = Mix(col, glow, 0.32f * g);
            // Diamond lattice lines, strongest near the glow.
            float a = (fx + fy) / cell, b = (fx - fy) / cell;
            float la = std::fabs(a - std::round(a)) * cell, lb = std::fabs(b - std::round(b)) * cell;
            float line = std::fmax(1.0f - Smoothstep(0.3f, 1.1f, la), 1.0f - Smoothstep(0.3f, 1.1f, lb));
            col = Lighten(col, line * 0.035f * (0.4f + 0.6f * g));
            // Vignette toward the corners.
            float vx = (fx / float(w) - 0.5f) * 2.0f, vy = (fy / float(h) - 0.5f) * 2.0f;
            col = Darken(col, 0.28f * Smoothstep(0.6f, 1.6f, vx * vx + vy * vy));
            c.Blend(x, y, col);
        }
    }
    // Dim sparkles and bokeh dots.
    for (int i = 0; i < 70; ++i) {
        float x = rng.Range(0, float(w)), y = rng.Range(0, float(h));
        float r = rng.Range(1.5f, 8.0f);
        float alpha = rng.Range(0.05f, 0.22f);
        bool star = rng.Float() < 0.4f;
        int x0 = std::max(0, int(x - r * 4)), x1 = std::min(w, int(x + r * 4) + 1);
        int y0 = std::max(0, int(y - r * 4)), y1 = std::min(h, int(y + r * 4) + 1);
        for (int py = y0; py < y1; ++py)
            for (int px = x0; px < x1; ++px) {
                float ddx = float(px) + 0.5f - x, ddy = float(py) + 0.5f - y;
                float d2 = (ddx * ddx + ddy * ddy) / (r * r);
                float k = std::exp(-d2 * 2.0f);
                if (star) k += 0.6f * std::exp(-std::fabs(ddx) / r * 6.0f - std::fabs(ddy) / r * 0.8f) +
                               0.6f * std::exp(-std::fabs(ddy) / r * 6.0f - std::fabs(ddx) / r * 0.8f);
                if (k > 0.003f) c.Blend(px, py, Rgba{0.85f, 0.82f, 1.0f, alpha * std::fmin(k, 1.0f)});
            }
    }
    return c;
}

// The panel behind the 8 × 8 board: 7 world units square, a bevelled violet rim around a dark
// translucent well. Every feature depends only on the distance to the nearest edge (and the
// light direction), so the art 9-slices cleanly with 80 px borders.
constexpr int FRAME_PX = 2 * 80 + 32;  // a nine-slice: the borders and a flat middle that stretches
constexpr int FRAME_BORDER = 80;

Canvas BoardFrame() {
    const int n = FRAME_PX;
    const float inset = 14.0f, radius = 56.0f, rim = 22.0f;
    const float half = float(n) * 0.5f - inset;
    const Vec2 ctr{float(n) * 0.5f, float(n) * 0.5f};
    Canvas c(n, n);
    // Soft shadow under the whole panel: a blurred rounded box is close to a smooth step of
    // its distance field, which is far cheaper than blurring 2 million pixels.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float d = SdRoundBox({float(x) + 0.5f, float(y) + 0.5f}, ctr + Vec2{0, 6}, half, half, radius);
            float k = 1.0f - Smoothstep(-12.0f, 12.0f, d);
            if (k > 0.002f) c.Blend(x, y, Rgba{0.0f, 0.0f, 0.04f, 0.55f * k});
        }
    Rgba rimMid = Hex(0x6a5bd2), rimLight = Hex(0xd6cfff), rimDark = Hex(0x231a63);
    Rgba well = Hex(0x0a0826), wellEdge = Hex(0x05041a);
    auto sd = [&](Vec2 p) { return SdRoundBox(p, ctr, half, half, radius); };
    // The flat middle of the well is one colour; only the band along the edges is shaded.
    const float flatFrom = rim + 40.0f;
    Rgba flat = WithAlpha(well, 0.78f);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (sd({float(x) + 0.5f, float(y) + 0.5f}) < -flatFrom - 2.0f) c.Blend(x, y, flat);
    auto outsideBand = [&](int x, int y) {
        float d = sd({float(x) + 0.5f, float(y) + 0.5f});
        return d > 1.5f || d < -flatFrom - 2.0f;
    };
    Shade(c, [&](Vec2 p) -> Rgba {
        float d = sd(p);
        if (d > 0 || d < -flatFrom - 2.0f) return {0, 0, 0, 0};
        // Outward direction of the nearest edge, from the field's gradient.
        float gx = sd(p + Vec2{1, 0}) - sd(p - Vec2{1, 0}), gy = sd(p + Vec2{0, 1}) - sd(p - Vec2{0, 1});
        float gl = std::sqrt(gx * gx + gy * gy) + 1e-6f;
        gx /= gl, gy /= gl;
        float facing = -(gx * -0.55f + gy * -0.83f);  // > 0 on edges that face away from the light
        if (d > -rim) {
            float t = -d / rim;  // 0 at the outer edge, 1 at the inner edge
            // Rounded rim: its outer half tilts toward its edge, its inner half toward the well.
            float slope = std::cos(t * PI);  // +1 outer, −1 inner
            float lit = Clamp01(0.5f - 0.5f * facing * slope * 1.6f);
            Rgba col = lit > 0.5f ? Mix(rimMid, rimLight, (lit - 0.5f) * 2.0f) : Mix(rimDark, rimMid, lit * 2.0f);
            // Crisp highlight along the crown of the rim.
            col = Lighten(col, 0.35f * std::exp(-std::pow((t - 0.42f) / 0.09f, 2.0f)) * Clamp01(0.4f - facing));
            // Dark outline at both rim edges.
            col = Darken(col, 0.55f * (1.0f - Smoothstep(0.0f, 2.0f, -d)));
            col = Darken(col, 0.45f * Smoothstep(rim - 2.5f, rim, -d));
            return col;
        }
        // The well: a shadow cast by the rim falls inward, then a flat translucent floor.
        float inner = -d - rim;
        Rgba col = Mix(wellEdge, well, Smoothstep(0.0f, 26.0f, inner));
        col.a = Lerp(0.95f, 0.78f, Smoothstep(0.0f, 26.0f, inner));
        // A faint light line where the floor meets the rim on the lower edges.
        col = Lighten(col, 0.2f * Clamp01(facing) * std::exp(-inner / 2.0f));
        return col;
    }, 3, outsideBand);
    return c;
}

Canvas TraySlot() {
    const int n = 320;
    Canvas c(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (float(x) + 0.5f - 160.0f) / 160.0f, dy = (float(y) + 0.5f - 160.0f) / 160.0f;
            float r = std::sqrt(dx * dx + dy * dy);
            float k = std::exp(-r * r * 4.0f) * (1.0f - Smoothstep(0.85f, 1.0f, r));
            k += 0.18f * std::exp(-std::pow((r - 0.62f) / 0.05f, 2.0f));
            c.Blend(x, y, Rgba{0.78f, 0.74f, 1.0f, 0.42f * k});
        }
    return c;
}

Canvas Solid(Rgba color, int n) {
    Canvas c(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) c.Blend(x, y, color);
    return c;
}

// Sparkle: a four-point star with a soft halo.
void Sparkle(Canvas& c, Vec2 at, float r, float alpha) {
    int x0 = std::max(0, int(at.x - r * 1.2f)), x1 = std::min(c.Width(), int(at.x + r * 1.2f) + 1);
    int y0 = std::max(0, int(at.y - r * 1.2f)), y1 = std::min(c.Height(), int(at.y + r * 1.2f) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float dx = std::fabs(float(x) + 0.5f - at.x) / r, dy = std::fabs(float(y) + 0.5f - at.y) / r;
            float k = std::exp(-dx * 9.0f - dy * 1.6f) + std::exp(-dy * 9.0f - dx * 1.6f);
            k += 0.5f * std::exp(-(dx * dx + dy * dy) * 10.0f);
            k *= 1.0f - Smoothstep(0.8f, 1.2f, std::sqrt(dx * dx + dy * dy));
            c.Blend(x, y, Rgba{1, 1, 1, alpha * std::fmin(1.0f, k)});
        }
}

// A heap of gems to sit above or below the board.
Canvas GemCluster() {
    const int w = 640, h = 240;
    Canvas c(w, h);
    Canvas bigRound = RoundGem(JEWEL_COLORS[4].base, 200);
    Canvas roundOrange = RoundGem(JEWEL_COLORS[5].base, 200);
    Canvas roundGreen = RoundGem(JEWEL_COLORS[1].base, 200);
    Canvas diaBlue = JewelFace(JEWEL_COLORS[0].base, 160);
    Canvas diaPink = JewelFace(JEWEL_COLORS[2].base, 160);
    Canvas diaRed = JewelFace(JEWEL_COLORS[3].base, 160);
    // Back row first, front row last.
    c.DrawTransformed(roundGreen, 118, 150, 0.42f, 0);
    c.DrawTransformed(roundOrange, 522, 150, 0.42f, 0);
    c.DrawTransformed(diaBlue, 214, 122, 0.72f, PI / 4 - 0.12f);
    c.DrawTransformed(diaPink, 426, 122, 0.72f, PI / 4 + 0.12f);
    c.DrawTransformed(diaRed, 58, 186, 0.40f, PI / 4 + 0.3f);
    c.DrawTransformed(diaRed, 582, 186, 0.40f, PI / 4 - 0.3f);
    c.DrawTransformed(bigRound, 320, 126, 0.92f, 0);
    Sparkle(c, {262, 62}, 34, 0.95f);
    Sparkle(c, {470, 86}, 22, 0.8f);
    Sparkle(c, {150, 118}, 18, 0.7f);
    Sparkle(c, {380, 190}, 16, 0.6f);
    return c;
}

}  // namespace

Canvas RoundGem(Rgba base, int size) {
    Canvas c(size, size);
    float k = float(size) / 200.0f;
    float half = float(size) * 0.5f;
    Mask shadow = Coverage(size, size, [&](Vec2 p) { return SdCircle(p, {half, half + 5 * k}, 88 * k); });
    Fill(c, Blur(shadow, 6 * k), Rgba{0.02f, 0, 0.08f, 0.45f});
    const float outer = 90.0f, table = 50.0f;
    std::vector<Vec2> oct = RegularPolygon({0, 0}, table, 8, PI / 8);
    Shade(c, [&](Vec2 p) -> Rgba {
        Vec2 q = (p - Vec2{half, half}) * (1.0f / k);
        float r = Length(q);
        if (r > outer) return {0, 0, 0, 0};
        float ang = std::atan2(q.y, q.x);
        Rgba col;
        if (SdPolygon(q, oct) < 0) {
            float v = q.y / table;
            col = v < 0 ? Mix(base, Lighten(base, 0.25f), -v) : Mix(base, Darken(base, 0.15f), v);
        } else {
            // Sixteen facets: eight kites pointing at the table corners, eight between them;
            // each lit by how squarely it faces the upper-left light.
            float sector = std::floor((ang + PI) / (PI / 8));
            float mid = -PI + (sector + 0.5f) * (PI / 8);
            float light = std::cos(mid - (-2.1f));
            float tone = 0.42f * light + ((int(sector) % 2) ? 0.06f : -0.06f);
            col = Lighten(base, tone);
            float t = (r - table) / (outer - table);
            col = Lighten(col, -0.1f * t);
        }
        // Rim light and dark lip.
        float rim = Smoothstep(outer - 6, outer - 2.5f, r) * (1 - Smoothstep(outer - 2, outer, r));
        float toward = Clamp01(0.5f + 0.5f * (-q.x - 1.4f * q.y) / (r + 1e-3f));
        col = Lighten(col, rim * 0.5f * toward);
        col = Darken(col, Smoothstep(outer - 3, outer, r) * (1 - toward) * 0.5f);
        // Gloss arc over the upper table and a sparkle.
        float ge = SdEllipse(RotateAbout(q, {-10, -26}, 0.35f), {-10, -26}, 30, 10);
        col = Lighten(col, 0.5f * (1 - Smoothstep(-3, 2, ge)));
        Vec2 s = q - Vec2{-38, -40};
        float star = std::exp(-std::fabs(s.x) * 0.9f - std::fabs(s.y) * 0.13f) +
                     std::exp(-std::fabs(s.y) * 0.9f - std::fabs(s.x) * 0.13f);
        col = Lighten(col, Clamp01(star * 0.8f));
        col.a = 1.0f;
        return col;
    }, 4);
    return c;
}

void AddBoardSprites(SpriteWriter& out) {
    out.Add("background", Background);
    out.AddSliced("board_frame", BoardFrame, FRAME_BORDER, FRAME_BORDER, FRAME_BORDER, FRAME_BORDER);
    out.Add("tray_slot", TraySlot);
    out.Add("black", [] { return Solid(Rgba{0, 0, 0, 1}, 16); });
    out.Add("white", [] { return Solid(Rgba{1, 1, 1, 1}, 16); });
    out.Add("deco_gem_cluster", GemCluster);
}
