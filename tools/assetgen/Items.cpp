#include "Items.h"

#include <cmath>

#include "Jewels.h"
#include "Paint.h"

namespace {

const Rgba OUTLINE = Hex(0x1a1033);

// Shared finish for an item: a soft shadow and a dark outline round its silhouette.
void Base(Canvas& c, const Mask& shape, float outline) {
    DropShadow(c, shape, 0, 5, 6, Rgba{0, 0, 0.05f, 0.5f});
    Fill(c, Dilate(shape, outline), OUTLINE);
}

// A lit sphere: Lambert plus a tight highlight, normal from the sphere's own geometry.
Rgba SphereShade(Vec2 p, Vec2 ctr, float r, Rgba dark, Rgba mid, Rgba light) {
    Vec2 q = (p - ctr) * (1.0f / r);
    float zz = 1 - Dot(q, q);
    if (zz < 0) zz = 0;
    float nz = std::sqrt(zz);
    float lx = -0.45f, ly = -0.6f, lz = 0.66f;
    float diff = std::fmax(0.0f, q.x * lx + q.y * ly + nz * lz);
    Rgba col = diff < 0.5f ? Mix(dark, mid, diff * 2) : Mix(mid, light, (diff - 0.5f) * 2);
    // Cool rim bounce on the shadow side.
    float rim = std::pow(1 - nz, 3.0f) * Clamp01(q.x * 0.6f + q.y * 0.8f);
    col = Lighten(col, 0.35f * rim);
    return col;
}

Canvas Bomb() {
    const int n = CELL_PX;
    Canvas c(n, n);
    Vec2 body{74, 92};
    const float r = 50;
    Vec2 capDir{0.7071f, -0.7071f};
    Vec2 cap = body + capDir * (r * 0.93f);
    Vec2 f0 = cap + capDir * 9.0f, f1 = f0 + Vec2{16, -14}, f2 = f0 + Vec2{24, -2};
    auto capSd = [&](Vec2 p) { return SdRoundBox(RotateAbout(p, cap, PI / 4), cap, 14, 11, 3); };
    auto fuseSd = [&](Vec2 p) { return SdBezier(p, f0, f1, f2) - 3.2f; };
    Mask bodyM = Coverage(n, n, [&](Vec2 p) { return SdCircle(p, body, r); });
    Mask capM = Coverage(n, n, capSd);
    Mask fuseM = Coverage(n, n, fuseSd);
    Mask all = Max(Max(bodyM, capM), fuseM);
    Base(c, all, 3.0f);
    Fill(c, fuseM, [&](Vec2 p) {
        // Twisted cord: diagonal stripes.
        float s = std::sin((p.x + p.y) * 0.9f);
        return Mix(Hex(0xc99a5b), Hex(0x8a5a2b), 0.5f + 0.5f * s);
    });
    Shade(c, [&](Vec2 p) -> Rgba {
        if (SdCircle(p, body, r) > 0) return {0, 0, 0, 0};
        Rgba col = SphereShade(p, body, r, Hex(0x0e0f1c), Hex(0x2b2f4a), Hex(0x6a7196));
        // A crisp window-shaped highlight high on the left, clear of the count in the middle.
        float hl = SdEllipse(RotateAbout(p, body + Vec2{-22, -26}, -0.6f), body + Vec2{-22, -26}, 13, 7);
        col = Lighten(col, 0.75f * (1 - Smoothstep(-2, 1.5f, hl)));
        float dot = SdCircle(p, body + Vec2{-36, -8}, 3.5f);
        col = Lighten(col, 0.5f * (1 - Smoothstep(-1, 1, dot)));
        col.a = 1;
        return col;
    }, 4);
    Bevel metal;
    metal.width = 5;
    metal.strength = 0.6f;
    Emboss(c, capM, [](Vec2) { return Hex(0xb9a06a); }, metal);
    // Fuse spark: a hot core, rays and a warm glow.
    Vec2 s = f2;
    Canvas spark(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Vec2 d = Vec2{float(x) + 0.5f, float(y) + 0.5f} - s;
            float rr = Length(d);
            float a = std::atan2(d.y, d.x);
            float rays = std::pow(std::fabs(std::cos(a * 4.0f)), 8.0f) * std::exp(-rr / 9.0f) * (1 - Smoothstep(14, 20, rr));
            float glow = std::exp(-rr * rr / 120.0f);
            float k = Clamp01(glow + rays * 0.8f);
            if (k < 0.004f) continue;
            Rgba col = Mix(Hex(0xff7a18), Hex(0xfff6c0), Clamp01(glow * 1.4f));
            spark.Blend(x, y, col, k);
        }
    c.Draw(spark, 0, 0);
    return c;
}

// The rocket pointing up, centred on (80, 80) of a 160 px face; `q` is the sample point in
// that frame. Returns the colour (alpha 0 outside) and writes the silhouette's distance.
Rgba RocketSample(Vec2 q, float& silhouette) {
    Vec2 ctr{80, 80};
    float body = SdEllipse(q, ctr + Vec2{0, -4}, 21, 52);
    body = Intersect(body, q.y - 116.0f);  // flat tail
    std::vector<Vec2> finL = {{59, 88}, {40, 118}, {42, 128}, {62, 114}};
    std::vector<Vec2> finR = {{101, 88}, {120, 118}, {118, 128}, {98, 114}};
    float fins = Union(SdPolygon(q, finL), SdPolygon(q, finR)) - 2.5f;
    float finMid = SdRoundBox(q, ctr + Vec2{0, 34}, 3.5f, 17, 3);
    float nozzle = SdRoundBox(q, ctr + Vec2{0, 40}, 12, 6, 3);
    float flame = SdEllipse(q, ctr + Vec2{0, 56}, 8, 14);
    float window = SdCircle(q, ctr + Vec2{0, -10}, 11);
    silhouette = Union(Union(Union(body, fins), nozzle), flame);
    if (silhouette > 0) return {0, 0, 0, 0};
    float shadeX = (q.x - 80.0f) / 22.0f;  // cylinder shading across the body
    if (window < 0) {
        Rgba col = Mix(Hex(0x8fe3ff), Hex(0x1b6fc2), Clamp01((q.y - 60) / 20.0f));
        float hl = SdCircle(q, ctr + Vec2{-4, -14}, 4);
        col = Lighten(col, 0.8f * (1 - Smoothstep(-1, 1, hl)));
        return col;
    }
    if (window < 3.5f) return Hex(0xd8dde8);
    if (finMid < 0) return Lighten(Hex(0xe23a3a), -0.15f * shadeX);
    if (body < 0) {
        bool nose = q.y < 48.0f + 0.25f * std::fabs(q.x - 80);
        Rgba base = nose ? Hex(0xe8383d) : Hex(0xf2f3f8);
        Rgba col = Lighten(base, 0.25f * (-shadeX) * (shadeX < 0 ? 1.0f : 0.0f));
        col = Darken(col, 0.3f * Clamp01(shadeX));
        // A band just under the nose.
        if (!nose && q.y < 54.0f + 0.25f * std::fabs(q.x - 80)) col = Darken(col, 0.2f);
        return col;
    }
    if (nozzle < 0) return Lighten(Hex(0x4a4f66), -0.2f * shadeX);
    if (fins < 0) return Lighten(Hex(0xd42f3a), 0.15f * ((q.x < 80) ? 1.0f : -1.0f));
    // Flame: hot core to orange edge.
    float t = Clamp01(-flame / 8.0f);
    return Mix(Hex(0xff7b1c), Hex(0xfff3b0), t);
}

// A cell-sized rocket turned by `angle` (0 = pointing up, π/2 = pointing right).
Canvas Rocket(float angle) {
    const int n = CELL_PX;
    Canvas c(n, n);
    Vec2 ctr{80, 80};
    Mask sil = Coverage(n, n, [&](Vec2 p) {
        float s;
        RocketSample(RotateAbout(p, ctr, -angle), s);
        return s;
    });
    Base(c, sil, 3.0f);
    Shade(c, [&](Vec2 p) {
        float s;
        return RocketSample(RotateAbout(p, ctr, -angle), s);
    }, 4);
    return c;
}

// The flying rocket: pointing up with a long flame and sparks below it. The rocket body sits
// at (80, 100) of a 160 × 360 canvas.
Canvas RocketFly() {
    const int w = 160, h = 360;
    Canvas c(w, h);
    // Flame trail first, so the rocket overlaps its root.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float px = float(x) + 0.5f, py = float(y) + 0.5f;
            float t = (py - 140.0f) / 210.0f;  // 0 at the nozzle, 1 at the tail end
            if (t < -0.05f || t > 1.0f) continue;
            float halfW = 20.0f * (1.0f - t) * (0.6f + 0.4f * std::sqrt(Clamp01(t * 6)));
            float dx = std::fabs(px - 80.0f);
            float k = 1.0f - Smoothstep(halfW * 0.55f, halfW + 4.0f, dx);
            k *= 1.0f - Smoothstep(0.6f, 1.0f, t);
            if (k <= 0.002f) continue;
            float core = 1.0f - Smoothstep(0.0f, halfW * 0.55f, dx);
            Rgba col = Mix(Hex(0xff4e1a), Hex(0xffc640), Clamp01(core + (1 - t) * 0.3f));
            col = Mix(col, Hex(0xfffbe0), core * Clamp01(1.0f - t * 2.0f));
            c.Blend(x, y, col, k);
        }
    // Glow round the nozzle.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Vec2 d = Vec2{float(x) + 0.5f, float(y) + 0.5f} - Vec2{80, 150};
            float k = 0.45f * std::exp(-Dot(d, d) / 900.0f);
            if (k > 0.003f) c.Blend(x, y, Hex(0xffb347), k);
        }
    Canvas rocket = Rocket(0);
    c.Draw(rocket, 0, 20);
    return c;
}

Canvas TimeBonus() {
    const int n = CELL_PX;
    Canvas c(n, n);
    Vec2 ctr{80, 90};
    const float r = 54;
    auto knob = [&](Vec2 p) {
        return Union(SdRoundBox(p, ctr + Vec2{0, -r - 8}, 9, 8, 3), SdRoundBox(p, ctr + Vec2{0, -r - 16}, 16, 5, 4));
    };
    auto side = [&](Vec2 p) { return SdRoundBox(RotateAbout(p, ctr + Vec2{r * 0.78f, -r * 0.78f}, PI / 4), ctr + Vec2{r * 0.78f, -r * 0.78f}, 7, 9, 3); };
    Mask knobM = Coverage(n, n, [&](Vec2 p) { return Union(knob(p), side(p)); });
    Mask ringM = Coverage(n, n, [&](Vec2 p) { return SdCircle(p, ctr, r); });
    Base(c, Max(knobM, ringM), 3.0f);
    Bevel gold;
    gold.width = 5;
    gold.strength = 0.6f;
    Emboss(c, knobM, [](Vec2) { return Hex(0xf2b431); }, gold);
    Emboss(c, ringM, [](Vec2) { return Hex(0xf5b82e); }, gold);
    Shade(c, [&](Vec2 p) -> Rgba {
        float d = SdCircle(p, ctr, r - 9);
        if (d > 0) return {0, 0, 0, 0};
        // Deep teal dial, lighter at the top, so a white "+5" reads in the middle.
        Rgba col = Mix(Hex(0x1d8fb0), Hex(0x0b3e6e), Clamp01((p.y - (ctr.y - r)) / (2 * r)));
        col = Darken(col, 0.35f * Smoothstep(-8, 0, d) * Clamp01((ctr.y - p.y) / r + 0.5f));
        // Twelve ticks round the rim.
        Vec2 q = p - ctr;
        float a = std::atan2(q.y, q.x);
        float step = 2 * PI / 12;
        float k = std::round(a / step);
        Vec2 dir = Polar({0, 0}, 1, k * step);
        float along = Dot(q, dir), across = std::fabs(q.x * dir.y - q.y * dir.x);
        float tick = (along > r - 21 && along < r - 14) ? 1.0f - Smoothstep(1.2f, 2.2f, across) : 0.0f;
        col = Mix(col, Hex(0xe8fbff), tick * 0.9f);
        // Glass sheen over the upper half.
        float sheen = SdEllipse(q, {-4, -24}, 34, 18);
        col = Lighten(col, 0.22f * (1 - Smoothstep(-6, 2, sheen)));
        col.a = 1;
        return col;
    }, 3);
    return c;
}

Canvas StarItem() {
    const int n = CELL_PX;
    Canvas c(n, n);
    Vec2 ctr{80, 82};
    std::vector<Vec2> pts = StarPoints(ctr, 63, 29, 5, 0);
    auto sd = [&](Vec2 p) { return SdPolygon(p, pts) - 3.0f; };
    Mask shape = Coverage(n, n, sd);
    Glow(c, shape, 10, Rgba{1.0f, 0.85f, 0.3f, 0.55f});
    Base(c, shape, 3.0f);
    Shade(c, [&](Vec2 p) -> Rgba {
        float d = sd(p);
        if (d > 0) return {0, 0, 0, 0};
        // Each arm is two facets split along the ridge from the centre to the tip.
        Vec2 q = p - ctr;
        float a = std::atan2(q.y, q.x) + PI / 2;  // 0 at the top arm
        float arm = std::round(a / (2 * PI / 5));
        float rel = a - arm * (2 * PI / 5);
        float armDir = arm * (2 * PI / 5) - PI / 2;
        // Facet normal leans sideways from the ridge; light comes from the upper left.
        float side = rel < 0 ? -1.0f : 1.0f;
        float nx = std::cos(armDir + side * PI / 2), ny = std::sin(armDir + side * PI / 2);
        float lit = nx * -0.55f + ny * -0.83f;
        Rgba col = lit > 0 ? Mix(Hex(0xffc21a), Hex(0xfff3a6), lit) : Mix(Hex(0xffc21a), Hex(0xd97a00), -lit);
        // Bright ridge lines.
        float ridge = std::fabs(rel) * Length(q);
        col = Lighten(col, 0.3f * (1 - Smoothstep(0.0f, 1.5f, ridge)));
        col = Lighten(col, 0.35f * (1 - Smoothstep(-5, -1.5f, d)) * Clamp01(-(q.x + q.y) / (Length(q) + 1)));
        col.a = 1;
        return col;
    }, 4);
    return c;
}

// The clock's tray: a dark glass capsule in a gold rim, 9-sliced round its rounded ends.
constexpr int CLOCK_W = 240, CLOCK_H = 120, CLOCK_BORDER = 58;

Canvas ClockFrame() {
    const float w = CLOCK_W, h = CLOCK_H;
    Canvas c(CLOCK_W, CLOCK_H);
    auto rim = [&](Vec2 p) { return SdRoundBox(p, {w * 0.5f, h * 0.5f}, w * 0.5f - 8, h * 0.5f - 10, h * 0.5f - 12); };
    auto glass = [&](Vec2 p) { return rim(p) + 8; };
    Mask rimM = Coverage(CLOCK_W, CLOCK_H, rim);
    Mask glassM = Coverage(CLOCK_W, CLOCK_H, glass);
    DropShadow(c, rimM, 0, 4, 5, Rgba{0, 0, 0.05f, 0.5f});
    Fill(c, Dilate(rimM, 2.5f), OUTLINE);
    Bevel gold;
    gold.width = 5;
    gold.strength = 0.55f;
    Emboss(c, rimM, VerticalGradient(10, Hex(0xffe08a), h - 10, Hex(0xc07a12)), gold);
    Fill(c, glassM, [&](Vec2 p) {
        Rgba col = VerticalGradient3(18, Hex(0x2a1a52), h * 0.5f, Hex(0x1a0f38), h - 18, Hex(0x120a28))(p);
        // Inner shadow under the rim, so the bar sits down in the glass.
        col = Darken(col, 0.45f * (1 - Smoothstep(0, 7, -glass(p))));
        return col;
    });
    return c;
}

// The time bar: a glossy capsule, 9-sliced so it stretches to any length; green while time is
// plenty, red in the last seconds.
constexpr int BAR_W = 128, BAR_H = 64, BAR_BORDER = 30;

Canvas TimeBar(Rgba light, Rgba base, Rgba dark) {
    const float w = BAR_W, h = BAR_H;
    Canvas c(BAR_W, BAR_H);
    auto body = [&](Vec2 p) { return SdRoundBox(p, {w * 0.5f, h * 0.5f}, w * 0.5f - 2, h * 0.5f - 4, h * 0.5f - 5); };
    Mask bodyM = Coverage(BAR_W, BAR_H, body);
    Fill(c, bodyM, [&](Vec2 p) {
        Rgba col = VerticalGradient3(4, light, h * 0.55f, base, h - 4, dark)(p);
        col = Darken(col, 0.35f * (1 - Smoothstep(0, 3, -body(p))));
        return col;
    });
    auto gloss = [&](Vec2 p) { return SdRoundBox(p, {w * 0.5f, 17}, w * 0.5f - 14, 7, 7); };
    Fill(c, Coverage(BAR_W, BAR_H, gloss), Rgba{1, 1, 1, 0.45f});
    return c;
}

}  // namespace

void AddItemSprites(SpriteWriter& out) {
    out.Add("bomb", Bomb);
    out.Add("rocket_h", [] { return Rocket(PI / 2); });
    out.Add("rocket_v", [] { return Rocket(0); });
    // Pivot on the rocket body (100 px below the top of 360), not the middle of the flame.
    out.Add("rocket_fly", RocketFly, 0.5f, 1.0f - 100.0f / 360.0f);
    out.Add("time_bonus", TimeBonus);
    out.Add("star", StarItem);
    out.AddSliced("clock_frame", ClockFrame, CLOCK_BORDER, CLOCK_BORDER, CLOCK_BORDER, CLOCK_BORDER);
    out.AddSliced("time_bar", [] { return TimeBar(Hex(0xc8ff7a), Hex(0x45c82c), Hex(0x1d7a1a)); }, BAR_BORDER,
                  BAR_BORDER, BAR_BORDER, BAR_BORDER);
    out.AddSliced("time_bar_low", [] { return TimeBar(Hex(0xffb08a), Hex(0xe8402c), Hex(0x8a1410)); }, BAR_BORDER,
                  BAR_BORDER, BAR_BORDER, BAR_BORDER);
}
