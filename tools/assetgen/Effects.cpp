/*
 * Paints each effect sprite from formulas on a fresh transparent canvas. Solid shapes are signed
 * distance fields, negative inside, which Coverage turns into masks for Fill and Glow; light and
 * fire are computed pixel by pixel, mostly from exponential falloffs, and blended where they are
 * strong enough to matter. DrawShard and Sparkle serve both the bursts and the single sprites.
 * AddEffectSprites hands the writer a name and a drawing function for each sprite, and random
 * variation starts from seeds fixed in the code.
 */
#include "Effects.h"

#include <cmath>
#include <string>

#include "Jewels.h"
#include "Noise.h"
#include "Paint.h"
#include "Rng.h"

namespace {

// The only-move hint: a glowing golden outline round the cell with a faint inner wash.
Canvas HintMarker() {
    // The centre and glints below are literal coordinates laid out around (80, 80), that is for a
    // 160 px cell, and do not follow CELL_PX.
    const int n = CELL_PX;
    Canvas c(n, n);
    Vec2 ctr{80, 80};
    auto box = [&](Vec2 p) { return SdRoundBox(p, ctr, 64, 64, 19); };
    // Taking the absolute distance turns the filled box into a band 3.5 px to either side of its
    // outline, 7 px wide in all.
    Mask ring = Coverage(n, n, [&](Vec2 p) { return std::fabs(box(p)) - 3.5f; });
    Mask inside = Coverage(n, n, box);
    Fill(c, inside, Rgba{1.0f, 0.95f, 0.7f, 0.14f});
    // The halo is painted before the ring so that the ring stays crisp on top. The ring's gradient
    // runs from y = 12 to 148, just about its outer height (80 ± 67.5).
    Glow(c, ring, 8, Rgba{1.0f, 0.8f, 0.25f, 0.9f});
    Fill(c, ring, [&](Vec2 p) { return Mix(Hex(0xfff7d0), Hex(0xffd04a), Clamp01((p.y - 12) / 136)); });
    // Corner glints.
    for (Vec2 k : {Vec2{24, 24}, Vec2{136, 136}}) {
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                Vec2 d = Vec2{float(x) + 0.5f, float(y) + 0.5f} - k;
                // The first term falls quickly in x and slowly in y, making the upright arm; the
                // second makes the level arm. The fade below ends both within 17 px.
                float v = std::exp(-std::fabs(d.x) * 0.5f - std::fabs(d.y) * 0.2f) +
                          std::exp(-std::fabs(d.y) * 0.5f - std::fabs(d.x) * 0.2f);
                v *= 1.0f - Smoothstep(12.0f, 17.0f, Length(d));
                if (v > 0.01f) c.Blend(x, y, Rgba{1, 1, 1, 1}, Clamp01(v));
            }
    }
    return c;
}

// One crystal shard: a kite split along its long axis into a lit and a shaded facet.
void DrawShard(Canvas& c, Vec2 at, float angle, float len, float wid, Rgba base, float alpha) {
    // at lies where the axes cross, not midway along the shard: with len 40 the tip is 24 px ahead
    // and the tail 16 px behind.
    Vec2 tip = Polar(at, len * 0.6f, angle), tail = Polar(at, -len * 0.4f, angle);
    Vec2 l = Polar(at, wid * 0.5f, angle - PI / 2), r = Polar(at, wid * 0.5f, angle + PI / 2);
    std::vector<Vec2> kite = {tip, l, tail, r};
    // No corner lies farther than 0.6 * len along the axis, so a box of ±len holds the kite as
    // long as wid is below 2 * len.
    int x0 = std::max(0, int(at.x - len)), x1 = std::min(c.Width(), int(at.x + len) + 1);
    int y0 = std::max(0, int(at.y - len)), y1 = std::min(c.Height(), int(at.y + len) + 1);
    Vec2 axis = tip - tail;
    Rgba lit = Lighten(base, 0.45f), dark = Darken(base, 0.15f);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float acc[4] = {0, 0, 0, 0};
            // Sixteen points on a 4×4 grid are tested per pixel, and acc[3] counts those inside.
            // Colour is averaged over the hits alone while coverage is hits / 16, so a
            // half-covered edge pixel keeps its full colour at alpha 0.5 and does not darken.
            for (int s = 0; s < 16; ++s) {
                Vec2 p{float(x) + (float(s % 4) + 0.5f) / 4.0f, float(y) + (float(s / 4) + 0.5f) / 4.0f};
                float d = SdPolygon(p, kite);
                if (d >= 0) continue;
                Vec2 rel = p - tail;
                // The sign of the cross product tells which side of the tail-to-tip axis the point
                // is on. With the tip to the right, points below the axis are lit.
                Rgba col = (axis.x * rel.y - axis.y * rel.x) > 0 ? lit : dark;
                col = Lighten(col, 0.4f * (1 - Smoothstep(0, 2.0f, -d)));  // bright cut edge
                acc[0] += col.r, acc[1] += col.g, acc[2] += col.b, acc[3] += 1;
            }
            if (acc[3] == 0) continue;
            Rgba col{acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], 1};
            c.Blend(x, y, col, acc[3] / 16.0f * alpha);
        }
}

void Sparkle(Canvas& c, Vec2 at, float r, float alpha) {
    int x0 = std::max(0, int(at.x - r)), x1 = std::min(c.Width(), int(at.x + r) + 1);
    int y0 = std::max(0, int(at.y - r)), y1 = std::min(c.Height(), int(at.y + r) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Distances are measured in units of r, so a sparkle has the same shape at every size.
            float dx = std::fabs(float(x) + 0.5f - at.x) / r, dy = std::fabs(float(y) + 0.5f - at.y) / r;
            float k = std::exp(-dx * 10.0f - dy * 1.8f) + std::exp(-dy * 10.0f - dx * 1.8f);
            k += 0.6f * std::exp(-(dx * dx + dy * dy) * 14.0f);
            k *= 1.0f - Smoothstep(0.7f, 1.0f, std::sqrt(dx * dx + dy * dy));
            // At the centre the arms and core add up to 2.6, hence the cap at 1. The fade above
            // reaches zero at distance r, so the loop's square box never shows.
            if (k > 0.003f) c.Blend(x, y, Rgba{1, 1, 1, 1}, alpha * std::fmin(1.0f, k));
        }
}

// A jewel breaking: a bright flash, a thin shock ring and shards flying outward.
Canvas Burst(Rgba base, uint64_t seed) {
    const int n = 320;
    Canvas c(n, n);
    Vec2 ctr{160, 160};
    // Shards and sparkles draw from one sequence, so adding or moving a draw changes everything
    // after it.
    Rng rng(seed);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Vec2 d = Vec2{float(x) + 0.5f, float(y) + 0.5f} - ctr;
            float r = Length(d);
            // The flash falls to 1/e about 42 px out. The ring peaks at 0.45 at radius 118 and is
            // down to 1/e of that 7 px to either side.
            float flash = std::exp(-r * r / 1800.0f);
            float ring = std::exp(-std::pow((r - 118.0f) / 7.0f, 2.0f)) * 0.45f;
            // The factor 1.3 keeps the centre pure white until flash drops below about 0.77, some
            // 22 px out; beyond that the jewel colour comes in.
            Rgba col = Mix(Lighten(base, 0.3f), Rgba{1, 1, 1, 1}, Clamp01(flash * 1.3f));
            float k = Clamp01(flash * 0.9f + ring);
            if (k > 0.003f) c.Blend(x, y, col, k);
        }
    int shards = 14;
    for (int i = 0; i < shards; ++i) {
        float a = 2 * PI * float(i) / float(shards) + rng.Signed() * 0.2f;
        float dist = rng.Range(48, 118);
        // Shards farther out are smaller: the factor is about 0.92 at distance 48 and 0.65 at 118.
        float len = rng.Range(22, 42) * (1.1f - dist / 260.0f);
        float wid = len * rng.Range(0.38f, 0.55f);
        DrawShard(c, Polar(ctr, dist, a), a + rng.Signed() * 0.5f, len, wid, base, 1.0f);
    }
    for (int i = 0; i < 8; ++i) {
        float a = rng.Range(0, 2 * PI);
        Sparkle(c, Polar(ctr, rng.Range(30, 130), a), rng.Range(10, 22), rng.Range(0.6f, 1.0f));
    }
    return c;
}

Canvas Shard(Rgba base) {
    Canvas c(48, 48);
    // The tip is 0.6 * 40 = 24 px from the centre, half the canvas, so the shard fits at any
    // angle.
    DrawShard(c, {24, 24}, -PI / 3, 40, 20, base, 1.0f);
    return c;
}

Canvas Spark() {
    Canvas c(64, 64);
    // A radius of half the canvas lets the sparkle fade to nothing just at the edge.
    Sparkle(c, {32, 32}, 32, 1.0f);
    return c;
}

// The bomb's blast: a ragged fireball hot at the core, licks of flame, dark smoke at the rim,
// rays and embers.
Canvas Explosion() {
    const int n = 512;
    Canvas c(n, n);
    Vec2 ctr{256, 256};
    Rng rng(0xB00B);
    float phase[5];
    for (float& p : phase) p = rng.Range(0, 2 * PI);
    // Gives the fireball's radius in a direction. The multiples of a are whole numbers, so the
    // outline closes without a seam where atan2 jumps from π to -π. The sines add at most ±0.23 to
    // 0.78, so the result lies between about 121 and 222 px before turbulence.
    auto edge = [&](float a) {
        float e = 0.78f;
        e += 0.09f * std::sin(5 * a + phase[0]) + 0.06f * std::sin(9 * a + phase[1]) + 0.05f * std::sin(13 * a + phase[2]) +
             0.03f * std::sin(21 * a + phase[3]);
        return e * 220.0f;
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Vec2 d = Vec2{float(x) + 0.5f, float(y) + 0.5f} - ctr;
            float r = Length(d);
            float a = std::atan2(d.y, d.x);
            float turb = Fbm(float(x) / 38.0f, float(y) / 38.0f, 77u);
            float R = edge(a) * (0.9f + 0.2f * turb);
            float t = r / R;
            Rgba col;
            float k;
            if (t < 1.0f) {
                // Heat falls from the core to the edge and turbulence shifts it. With turb 0.5 and
                // t 0.5 it is 0.475, about a fifth of the way from orange to yellow.
                float heat = Clamp01(1.0f - t * 1.05f + (turb - 0.5f) * 0.5f);
                // Each band starts at the colour where the cooler one ends, so there is no visible
                // step at 0.75, 0.4 or 0.15. Keep the shared colours and divisors in line when
                // moving a threshold.
                if (heat > 0.75f) col = Mix(Hex(0xffe27a), Hex(0xfffbe8), (heat - 0.75f) * 4);
                else if (heat > 0.4f) col = Mix(Hex(0xff8a1c), Hex(0xffe27a), (heat - 0.4f) / 0.35f);
                else if (heat > 0.15f) col = Mix(Hex(0xc8261a), Hex(0xff8a1c), (heat - 0.15f) / 0.25f);
                else col = Mix(Hex(0x3a2630), Hex(0xc8261a), heat / 0.15f);
                k = 1.0f - Smoothstep(0.88f, 1.0f, t);
                // Smoke at the rim is patchy.
                k *= heat < 0.15f ? 0.55f + 0.45f * turb : 1.0f;
            } else {
                col = Hex(0xff9a3a);
                k = 0.35f * std::exp(-(t - 1.0f) * 9.0f);  // outer glow
            }
            // Rays reaching past the edge.
            float ray = std::pow(std::fabs(std::cos(a * 6.0f + phase[4])), 30.0f) * std::exp(-r / 200.0f) * Smoothstep(40, 90, r);
            if (ray > 0.01f) {
                // Over needs the pixel's strength as alpha, so k is attached first and the
                // combined alpha is taken back out. Resetting col.a to 1 matters because Blend
                // multiplies it by k, which would otherwise apply the alpha twice.
                col = Over(Rgba{1.0f, 0.93f, 0.6f, Clamp01(ray)}, WithAlpha(col, k));
                k = col.a;
                col.a = 1;
            }
            if (k > 0.003f) c.Blend(x, y, col, k);
        }
    for (int i = 0; i < 26; ++i) {
        float a = rng.Range(0, 2 * PI), r = rng.Range(150, 245);
        Vec2 p = Polar(ctr, r, a);
        float s = rng.Range(2.5f, 5.5f);
        // Even the widest ember, s = 5.5, is below the 0.01 cut 12 px out, so the box clips
        // nothing visible. An ember 245 px from the centre can reach past the canvas, where Blend
        // ignores it.
        for (int y = int(p.y - 12); y <= int(p.y + 12); ++y)
            for (int x = int(p.x - 12); x <= int(p.x + 12); ++x) {
                Vec2 d = Vec2{float(x) + 0.5f, float(y) + 0.5f} - p;
                float k = std::exp(-Dot(d, d) / (s * s));
                if (k > 0.01f) c.Blend(x, y, Mix(Hex(0xff7a1a), Hex(0xfff0b0), k), Clamp01(k * 1.4f));
            }
    }
    return c;
}

// The light sweep: a soft white band running bottom-left to top-right (perpendicular to its
// diagonal travel), 0.8 units across and 2.4 units long, on a 2.4-unit square canvas.
Canvas LightBand() {
    const int n = 480;
    Canvas c(n, n);
    const float s = 0.70710678f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = float(x) + 0.5f - 240.0f, dy = float(y) + 0.5f - 240.0f;
            // Turns the axes by 45 degrees; s is 1/√2, so across and along stay in pixels.
            // Negative across is toward the upper left, where the bright core sits 12 px off the
            // middle; the thin side line lies 46 px the other way.
            float across = (dx + dy) * s, along = (dx - dy) * s;
            float band = std::exp(-across * across / (2 * 38.0f * 38.0f));
            float core = 0.6f * std::exp(-std::pow((across + 12.0f) / 9.0f, 2.0f));
            float side = 0.25f * std::exp(-std::pow((across - 46.0f) / 6.0f, 2.0f));
            // The band fades out by 240 px along its length, well short of the corners at about
            // 339.
            float ends = 1.0f - Smoothstep(150.0f, 240.0f, std::fabs(along));
            float k = Clamp01((band * 0.55f + core + side) * ends);
            if (k > 0.002f) c.Blend(x, y, Rgba{1, 1, 1, 1}, k);
        }
    return c;
}

// The rays behind a celebration: soft golden beams fading out from a warm core; seamless when
// turned by a twelfth of a circle.
Canvas Sunburst() {
    const int n = 512;
    Canvas c(n, n);
    constexpr int RAYS = 12;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = float(x) + 0.5f - 256.0f, dy = float(y) + 0.5f - 256.0f;
            float r = std::sqrt(dx * dx + dy * dy) / 256.0f;
            if (r >= 1) continue;
            float a = std::atan2(dy, dx);
            float ray = 0.5f + 0.5f * std::cos(a * RAYS);
            // Sharpens the cosine into separate beams: below 0.35 is dark, above 0.9 is full
            // strength.
            ray = Smoothstep(0.35f, 0.9f, ray);
            // The rays reach zero at r = 1 and the core is negligible there, so skipping the
            // pixels beyond leaves no visible rim.
            float fade = 1 - Smoothstep(0.25f, 1.0f, r);
            float core = std::exp(-r * r / 0.045f);
            float k = Clamp01(ray * fade * 0.55f + core * 0.8f);
            if (k > 0.002f) c.Blend(x, y, Rgba{1, 0.87f, 0.45f, 1}, k);
        }
    return c;
}

// Confetti pieces, each a different shape and colour, lit as if half turned to the light.
Canvas Confetti(int i) {
    const int n = 48;
    Canvas c(n, n);
    const Rgba colors[6] = {Hex(0xff4d5e), Hex(0xffd23f), Hex(0x4fd46b), Hex(0x3fa9ff), Hex(0xff6ad5), Hex(0xa56bff)};
    // i must be 0..5: the array is not range-checked, even though the switch has a default shape.
    Rgba base = colors[i];
    Vec2 ctr{24, 24};
    Field sd;
    switch (i) {
        case 0: sd = [=](Vec2 p) { return SdRoundBox(RotateAbout(p, ctr, 0.35f), ctr, 8, 17, 1.5f); }; break;
        case 1: sd = [=](Vec2 p) { return SdCircle(p, ctr, 12); }; break;
        case 2:
            sd = [=](Vec2 p) {
                // A short curled streamer.
                float d = 1e9f;
                // The start equals the curve at t = 0. Twenty straight pieces follow one sine wave
                // from x = 8 to 40, and taking 3.5 off the nearest distance gives a strip 7 px
                // wide with round ends.
                Vec2 prev{8, 24};
                for (int k = 1; k <= 20; ++k) {
                    float t = float(k) / 20.0f;
                    Vec2 q{8 + 32 * t, 24 + 9 * std::sin(t * 2 * PI)};
                    d = std::fmin(d, SdSegment(p, prev, q));
                    prev = q;
                }
                return d - 3.5f;
            };
            break;
        // Taking a constant off the distance grows the shape by that much and rounds its corners;
        // the star below does the same.
        case 3: sd = [=](Vec2 p) { return SdPolygon(p, RegularPolygon(ctr + Vec2{0, 2}, 15, 3, 0.3f)) - 1.5f; }; break;
        case 4: sd = [=](Vec2 p) { return SdPolygon(p, StarPoints(ctr, 17, 7.5f, 5, 0.2f)) - 1.0f; }; break;
        default: sd = [=](Vec2 p) { return SdRoundBox(RotateAbout(p, ctr, PI / 4), ctr, 10, 10, 2); }; break;
    }
    Mask m = Coverage(n, n, sd);
    Fill(c, m, [&](Vec2 p) {
        // A fold across the piece: one side catches the light.
        float f = (p.x - 24) * 0.8f - (p.y - 24) * 0.6f;
        Rgba col = f < 0 ? Lighten(base, 0.28f) : Darken(base, 0.12f);
        // The rim brightens over its outer 2 px, by up to 0.35 on the lit side of the fold and
        // 0.105 on the other.
        return Lighten(col, 0.35f * (1 - Smoothstep(0, 2.0f, -sd(p))) * (f < 0 ? 1.0f : 0.3f));
    });
    return c;
}

}  // namespace

void AddEffectSprites(SpriteWriter& out) {
    out.Add("hint_marker", HintMarker);
    // Each jewel gets the next seed, so the bursts differ in more than colour. Reordering
    // JEWEL_COLORS therefore changes their shapes too.
    uint64_t seed = 0xB0257;
    for (const JewelColor& j : JEWEL_COLORS) {
        Rgba base = j.base;
        // base and seed are captured by value because both change or end with the loop, whenever
        // the function is called.
        out.Add(std::string("burst_") + j.name, [base, seed] { return Burst(base, seed); });
        ++seed;
    }
    for (const JewelColor& j : JEWEL_COLORS) {
        Rgba base = j.base;
        out.Add(std::string("shard_") + j.name, [base] { return Shard(base); });
    }
    out.Add("spark", Spark);
    out.Add("explosion", Explosion);
    out.Add("light", LightBand);
    out.Add("sunburst", Sunburst);
    for (int i = 0; i < 6; ++i) out.Add("confetti_" + std::to_string(i), [i] { return Confetti(i); });
}
