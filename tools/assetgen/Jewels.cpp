#include "Jewels.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Paint.h"
#include "Rng.h"
#include "Symbols.h"

// Hue and brightness both step from colour to colour; each jewel also carries its own symbol
// on its table, so the jewels stay apart without colour at all.
const JewelColor JEWEL_COLORS[6] = {
    {"skyblue", Hex(0x28bcf8)},  // luma 0.59
    {"green", Hex(0x6cdc3c)},    // luma 0.66
    {"pink", Hex(0xeb4a93)},     // luma 0.51
    {"red", Hex(0xdc2430)},      // luma 0.36
    {"purple", Hex(0x9246e0)},   // luma 0.43
    {"orange", Hex(0xffb020)},   // luma 0.72
};

namespace {

// Geometry of a jewel on a 160 px face; scaled for other sizes.
constexpr float GEM_HALF = 73.0f;   // outer half size
constexpr float GEM_RADIUS = 20.0f; // outer corner radius
constexpr float TABLE_HALF = 50.0f; // flat centre (the "table") half size
constexpr float TABLE_RADIUS = 9.0f;

// The gem colour at point q relative to the face centre, in 160 px units; alpha 0 outside.
Rgba GemSample(Vec2 q, Rgba base) {
    float dO = SdRoundBox(q, {0, 0}, GEM_HALF, GEM_HALF, GEM_RADIUS);
    if (dO > 0) return {0, 0, 0, 0};
    float dT = SdRoundBox(q, {0, 0}, TABLE_HALF, TABLE_HALF, TABLE_RADIUS);
    Rgba c;
    if (dT < 0) {
        // Table: the pure base colour at the centre, a touch lighter toward the top and a
        // touch deeper toward the bottom, with light gathering along the lower inside edge.
        float v = q.y / TABLE_HALF;
        if (v < 0) c = Mix(base, Lighten(base, 0.22f), std::pow(-v, 1.6f));
        else c = Mix(base, Darken(base, 0.12f), std::pow(v, 1.6f));
        float inner = Smoothstep(-12.0f, 0.0f, dT) * Smoothstep(0.0f, 30.0f, q.y);
        c = Lighten(c, 0.18f * inner);
        // The table's own crisp edge: light on the top-left, dark on the bottom-right.
        float edge = Smoothstep(-2.5f, 0.0f, dT);
        float side = (-q.x - q.y) / (std::fabs(q.x) + std::fabs(q.y) + 1e-3f);
        c = Lighten(c, edge * 0.22f * side);
    } else {
        // Bevel band: four facets split along the diagonals.
        float t = Clamp01(dT / (dT - dO));  // 0 at the table, 1 at the outer edge
        bool vertical = std::fabs(q.y) >= std::fabs(q.x);
        float along;
        if (vertical && q.y < 0) {
            c = Lighten(base, 0.48f - 0.12f * t);
            along = q.x / GEM_HALF;
            c = Lighten(c, -0.10f * along);
        } else if (vertical) {
            c = Darken(base, 0.38f + 0.06f * t);
            along = q.x / GEM_HALF;
            c = Lighten(c, -0.06f * along);
        } else if (q.x < 0) {
            c = Lighten(base, 0.20f - 0.06f * t);
            along = q.y / GEM_HALF;
            c = Lighten(c, -0.10f * along);
        } else {
            c = Darken(base, 0.20f + 0.06f * t);
            along = q.y / GEM_HALF;
            c = Lighten(c, -0.08f * along);
        }
        // A faint bright line along each facet seam catches the cut.
        float seam = std::fabs(std::fabs(q.x) - std::fabs(q.y));
        c = Lighten(c, 0.16f * (1.0f - Smoothstep(0.0f, 1.6f, seam)));
    }
    // Rim light just inside the outer edge, strongest toward the top-left; a dark lip at the
    // very edge on the bottom-right.
    float rim = Smoothstep(-5.0f, -2.0f, dO) * (1.0f - Smoothstep(-1.5f, 0.0f, dO));
    float toward = Clamp01(0.5f + 0.5f * (-q.x - 1.4f * q.y) / (Length(q) + 1e-3f));
    c = Lighten(c, rim * 0.55f * toward);
    float lip = Smoothstep(-2.5f, 0.0f, dO) * (1.0f - toward);
    c = Darken(c, lip * 0.45f);
    // Gloss: a soft, curved reflection across the upper table, kept clear of the centre.
    if (q.y < -12.0f) {
        Vec2 g = RotateAbout(q, {-12, -31}, 0.32f);
        float ge = SdEllipse(g, {-12, -31}, 33.0f, 11.0f);
        float gloss = (1.0f - Smoothstep(-4.0f, 2.0f, ge)) * (0.55f - 0.35f * Clamp01((q.y + 40.0f) / 18.0f));
        c = Lighten(c, Clamp01(gloss));
    }
    // A sparkle where the top-left facets meet the table.
    Vec2 s = q - Vec2{-40, -40};
    if (std::fabs(s.x) < 36.0f && std::fabs(s.y) < 36.0f) {
        float star = std::exp(-std::fabs(s.x) * 0.9f - std::fabs(s.y) * 0.14f) +
                     std::exp(-std::fabs(s.y) * 0.9f - std::fabs(s.x) * 0.14f);
        star += 0.6f * std::exp(-Dot(s, s) / 18.0f);
        c = Lighten(c, Clamp01(star * 0.85f));
    }
    c.a = 1.0f;
    return c;
}

// The symbol of jewel `id` on its table, in 160 px face units about the centre: a ring, a
// triangle, a heart, a crescent, a star and a cross, shapes that differ in outline and in how
// much of the table they fill, so that even a cell 60 pixels wide tells them apart.
float SymbolShape(int id, Vec2 q) {
    switch (id) {
        case 0: return std::fabs(SdCircle(q, {0, 0}, 19.0f)) - 6.5f;
        case 1: return SdPolygon(q, RegularPolygon({0, 5}, 27.0f, 3, 0)) - 2.0f;
        case 2: {
            const float lobes = Union(SdCircle(q, {-11, -7}, 12.5f), SdCircle(q, {11, -7}, 12.5f));
            return Union(lobes, SdPolygon(q, {{-22.5f, -2}, {22.5f, -2}, {0, 24}})) - 0.5f;
        }
        case 3: return Subtract(SdCircle(q, {0, 0}, 25.0f), SdCircle(q, {11, -8}, 20.0f));
        case 4: return SdPolygon(q, StarPoints({0, 3}, 29.0f, 12.5f, 5, 0)) - 1.0f;
        default:
            return Union(SdRoundBox(q, {0, 0}, 24.0f, 8.0f, 2.5f), SdRoundBox(q, {0, 0}, 8.0f, 24.0f, 2.5f));
    }
}

/// The symbol's field at its drawn size: the shapes above on a 1.25× larger grid, so that they
/// span about 70 of the table's 100 px.
float SymbolField(int id, Vec2 p) {
    constexpr float S = 1.25f;
    return S * SymbolShape(id, p * (1.0f / S));
}

// Sets the symbol into a face: a dark rim round a light inlay, lit from the top like the rest.
void AddSymbol(Canvas& c, int id, Rgba base) {
    const int n = c.Width();
    const float k = float(n) / float(CELL_PX), half = float(n) * 0.5f;
    auto field = [&](float grow) {
        return Coverage(n, n, [&, grow](Vec2 p) { return SymbolField(id, (p - Vec2{half, half}) * (1.0f / k)) * k - grow * k; });
    };
    const Mask rim = field(5.5f), inlay = field(0.0f);
    Fill(c, rim, WithAlpha(Darken(base, 0.62f), 0.9f));
    Fill(c, inlay, VerticalGradient(half - 34.0f * k, Lighten(base, 0.85f), half + 34.0f * k, Lighten(base, 0.55f)));
}

// Soft contact shadow of the gem, inside the face's margin.
void GemShadow(Canvas& c, float k, float opacity) {
    int n = c.Width();
    float cx = float(n) * 0.5f;
    Mask m = Coverage(n, n, [&](Vec2 p) {
        return SdRoundBox(p, {cx, cx + 3.0f * k}, GEM_HALF * k, GEM_HALF * k, GEM_RADIUS * k);
    });
    Fill(c, Blur(m, 4.0f * k), Rgba{0.02f, 0.0f, 0.08f, 0.45f * opacity});
}

Canvas EmptyCell() {
    Canvas c(CELL_PX, CELL_PX);
    const float h = 76.0f, r = 20.0f, cx = 80.0f;
    Rgba face = Hex(0x221d52), deep = Hex(0x140f38), lipLight = Hex(0x5a52b0);
    Shade(c, [&](Vec2 p) -> Rgba {
        Vec2 q = p - Vec2{cx, cx};
        float d = SdRoundBox(q, {0, 0}, h, h, r);
        if (d > 0) return {0, 0, 0, 0};
        // The slot sits below the board surface: a shade falls in from the top edge and the
        // lower lip catches a little light.
        Rgba col = Mix(deep, face, Clamp01((q.y + h) / (2 * h)) * 0.6f + 0.4f);
        float topShade = Smoothstep(-18.0f, 0.0f, d) * Clamp01(-q.y / h + 0.3f);
        col = Mix(col, deep, 0.7f * topShade);
        float lip = Smoothstep(-3.5f, -0.5f, d) * Clamp01(q.y / h * 1.4f);
        col = Mix(col, lipLight, 0.7f * lip);
        // A faint diamond in the middle so an empty board reads as jewel slots.
        float dm = std::fabs(q.x) + std::fabs(q.y);
        col = Lighten(col, 0.05f * (1.0f - Smoothstep(22.0f, 24.0f, dm)) * Smoothstep(18.0f, 20.0f, dm));
        col.a = 0.94f;
        return col;
    }, 3);
    return c;
}

Canvas ShadowFace(Rgba base) {
    Canvas c(CELL_PX, CELL_PX);
    Shade(c, [&](Vec2 p) -> Rgba {
        Vec2 q = p - Vec2{80, 80};
        float d = SdRoundBox(q, {0, 0}, GEM_HALF, GEM_HALF, GEM_RADIUS);
        if (d > 0) return {0, 0, 0, 0};
        float dT = SdRoundBox(q, {0, 0}, TABLE_HALF, TABLE_HALF, TABLE_RADIUS);
        Rgba col = WithAlpha(Lighten(base, 0.1f), 0.42f);
        if (d > -4.0f) col = WithAlpha(Lighten(base, 0.55f), 0.85f);  // bright outline
        else if (std::fabs(dT) < 1.5f) col = WithAlpha(Lighten(base, 0.35f), 0.55f);
        return col;
    }, 4);
    return c;
}

// One crack pattern: jagged branches out of an impact point.
struct Crack {
    std::vector<Vec2> a, b;
    std::vector<float> width;
    /// Distance to the nearest fissure on the 4× supersample grid of the face, capped.
    std::vector<float> field;
    float At(Vec2 p) const {
        int ix = std::clamp(int(p.x * 4.0f), 0, CELL_PX * 4 - 1), iy = std::clamp(int(p.y * 4.0f), 0, CELL_PX * 4 - 1);
        return field[size_t(iy) * size_t(CELL_PX * 4) + size_t(ix)];
    }
};

// Rasterises the fissure distances once, segment by segment within each one's reach.
void BuildField(Crack& k) {
    const int n = CELL_PX * 4;
    const float reach = 14.0f;
    k.field.assign(size_t(n) * size_t(n), reach);
    for (size_t i = 0; i < k.a.size(); ++i) {
        Vec2 a = k.a[i] + Vec2{80, 80}, b = k.b[i] + Vec2{80, 80};
        int x0 = std::max(0, int((std::fmin(a.x, b.x) - reach) * 4)), x1 = std::min(n, int((std::fmax(a.x, b.x) + reach) * 4) + 1);
        int y0 = std::max(0, int((std::fmin(a.y, b.y) - reach) * 4)), y1 = std::min(n, int((std::fmax(a.y, b.y) + reach) * 4) + 1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Vec2 p{(float(x) + 0.5f) * 0.25f, (float(y) + 0.5f) * 0.25f};
                float d = SdSegment(p, a, b) - k.width[i] * 0.5f;
                float& f = k.field[size_t(y) * size_t(n) + size_t(x)];
                f = std::fmin(f, d);
            }
    }
}

void AddSegment(Crack& k, Vec2 a, Vec2 b, float width) {
    k.a.push_back(a);
    k.b.push_back(b);
    k.width.push_back(width);
}

// Shattered glass: near-straight rays out of an impact point, zig-zagging a little, joined
// by a couple of rings of short chords, like a web.
Crack MakeCrack(uint64_t seed) {
    Rng rng(seed);
    Crack k;
    Vec2 impact{rng.Range(-12, 12), rng.Range(-12, 12)};
    const int rays = 6;
    const float rings[] = {11, 24, 40, 58, 80};
    float a0 = rng.Range(0, 2 * PI);
    // points[i][r]: where ray i crosses ring r (or stops at the edge of the face).
    std::vector<std::vector<Vec2>> points(rays);
    for (int i = 0; i < rays; ++i) {
        float a = a0 + 2 * PI * float(i) / float(rays) + rng.Signed() * 0.3f;
        Vec2 prev = impact;
        for (float r : rings) {
            Vec2 p = Polar(impact, r + rng.Signed() * 4.0f, a + rng.Signed() * 0.2f);
            bool clipped = std::fabs(p.x) > GEM_HALF - 5 || std::fabs(p.y) > GEM_HALF - 5;
            if (clipped) {
                p.x = std::clamp(p.x, -(GEM_HALF - 5), GEM_HALF - 5);
                p.y = std::clamp(p.y, -(GEM_HALF - 5), GEM_HALF - 5);
            }
            AddSegment(k, prev, p, 2.3f - 0.3f * float(points[size_t(i)].size()));
            points[size_t(i)].push_back(p);
            prev = p;
            if (clipped) break;
        }
    }
    // Chords between neighbouring rays on the inner rings, some left out.
    for (int ring = 0; ring < 3; ++ring)
        for (int i = 0; i < rays; ++i) {
            const auto& p = points[size_t(i)];
            const auto& q = points[size_t((i + 1) % rays)];
            if (int(p.size()) <= ring || int(q.size()) <= ring) continue;
            const float keep[3] = {0.9f, 0.35f, 0.2f};
            if (rng.Float() > keep[ring]) continue;
            Vec2 mid = (p[size_t(ring)] + q[size_t(ring)]) * 0.5f;
            Vec2 bend = mid + (mid - impact) * (rng.Range(-0.15f, 0.2f)) + Vec2{rng.Signed() * 3, rng.Signed() * 3};
            AddSegment(k, p[size_t(ring)], bend, 1.3f);
            AddSegment(k, bend, q[size_t(ring)], 1.3f);
        }
    BuildField(k);
    return k;
}

// The cracked look over a finished jewel face: glowing fissures and a glint; frame 0..3 of a
// loop. Only the overlay is computed here; the face underneath is the plain jewel.
Canvas CrackFrame(const Canvas& face, const Crack& k, int frame) {
    Canvas c = face;
    float phase = 2 * PI * float(frame) / 4.0f;
    float pulse = 0.75f + 0.25f * std::cos(phase);
    float sweep = -1.3f + 2.6f * (float(frame) + 0.5f) / 4.0f;  // glint position along the diagonal
    Canvas overlay(CELL_PX, CELL_PX);
    Shade(overlay, [&](Vec2 p) -> Rgba {
        Vec2 q = p - Vec2{80, 80};
        if (SdRoundBox(q, {0, 0}, GEM_HALF, GEM_HALF, GEM_RADIUS) > 0) return {0, 0, 0, 0};
        float d = k.At(p);
        // Light leaking from the fissures: a tinted halo and a white-hot core; the dark inner
        // lip of each fissure just beside the core; the whole face a little brighter.
        Rgba col{1, 1, 1, 0.10f};
        col = Over(Rgba{1, 1, 1, std::exp(-std::fmax(d, 0.0f) / 4.0f) * 0.45f * pulse}, col);
        float lip = Smoothstep(0.4f, 1.2f, d) * (1.0f - Smoothstep(1.2f, 2.6f, d));
        col = Over(Rgba{0, 0, 0.05f, 0.35f * lip}, col);
        float core = 1.0f - Smoothstep(-0.6f, 0.8f, d);
        col = Over(Rgba{1, 1, 0.96f, core * (0.65f + 0.35f * pulse)}, col);
        float u = (q.x + q.y) / (GEM_HALF * 1.41f);
        float glint = std::exp(-(u - sweep) * (u - sweep) / 0.02f);
        col = Over(Rgba{1, 1, 1, 0.35f * glint}, col);
        return col;
    }, 4);
    c.Draw(overlay, 0, 0);
    return c;
}

// A stone-grey jewel with a symbol set into it: what a cell turns into when the game ends.
Canvas CoverFace(int symbol) {
    Canvas c(CELL_PX, CELL_PX);
    Rgba stone = Hex(0x6a6f8a);
    GemShadow(c, 1.0f, 0.8f);
    Shade(c, [&](Vec2 p) {
        Rgba col = GemSample(p - Vec2{80, 80}, stone);
        return Desaturate(col, 0.35f);
    }, 3);
    if (symbol != 0) {
        Mask glyph = symbol == 1 ? BombGlyph(CELL_PX, 30.0f) : ClockGlyph(CELL_PX, 34.0f);
        // Engraved: a light edge below, a dark fill, a darker edge above.
        Fill(c, Shift(glyph, 0, 2), Rgba{1, 1, 1, 0.28f});
        Fill(c, Shift(glyph, 0, -1), Rgba{0.05f, 0.05f, 0.12f, 0.6f});
        Fill(c, glyph, Hex(0x383b52, 0.92f));
    }
    return c;
}

}  // namespace

Canvas JewelFace(Rgba base, int size) {
    Canvas c(size, size);
    float k = float(size) / float(CELL_PX);
    GemShadow(c, k, 1.0f);
    float half = float(size) * 0.5f;
    Shade(c, [&](Vec2 p) { return GemSample((p - Vec2{half, half}) * (1.0f / k), base); }, 4);
    return c;
}

Canvas PlayingJewel(int id, int size) {
    const Rgba base = JEWEL_COLORS[std::clamp(id, 0, 5)].base;
    Canvas c = JewelFace(base, size);
    AddSymbol(c, std::clamp(id, 0, 5), base);
    return c;
}

void AddJewelSprites(SpriteWriter& out) {
    for (int id = 0; id < 6; ++id) out.Add(std::string("jewel_") + JEWEL_COLORS[id].name, [id] { return PlayingJewel(id); });
    out.Add("cell_empty", EmptyCell);
    for (const JewelColor& j : JEWEL_COLORS) {
        Rgba base = j.base;
        out.Add(std::string("shadow_") + j.name, [base] { return ShadowFace(base); });
    }
    uint64_t seed = 0xC4AC0;
    for (int id = 0; id < 6; ++id) {
        std::vector<std::string> names;
        for (int f = 0; f < 4; ++f) names.push_back(std::string("crack_") + JEWEL_COLORS[id].name + "_" + std::to_string(f));
        out.AddGroup(names, [id, seed] {
            Crack k = MakeCrack(seed);
            Canvas face = PlayingJewel(id);
            std::vector<Canvas> frames;
            for (int f = 0; f < 4; ++f) frames.push_back(CrackFrame(face, k, f));
            return frames;
        });
        ++seed;
    }
    out.Add("cover_plain", [] { return CoverFace(0); });
    out.Add("cover_bomb", [] { return CoverFace(1); });
    out.Add("cover_time", [] { return CoverFace(2); });
}
