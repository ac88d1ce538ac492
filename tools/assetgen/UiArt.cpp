/*
 * Draws the interface sprites: buttons, a panel, icons, switches and a pointing hand. Shapes are
 * signed distance functions in pixels, negative inside, with y running down. They are turned into
 * masks and painted from back to front, typically shadow, outline, fill and then highlights, so
 * the order of the paint calls decides what shows. The drawing helpers keep no state between
 * calls, which lets their jobs run in any order. The registration function at the end draws
 * nothing; it pairs each helper with a sprite name and, where needed, slice borders or a pivot.
 */
#include "UiArt.h"

#include <cmath>
#include <string>

#include "Paint.h"
#include "Symbols.h"

namespace {

// `light`, `base` and `dark` are the face's shading stops from top to bottom; `lip` colours the
// edge below it and, darkened, the outline.
struct ButtonColors {
    Rgba light, base, dark, lip;
};

// A glossy pill-cornered button, 180 × 75 UI units. Shapes span the full width and the gloss
// and lip lie inside the top and bottom borders, so it 9-slices cleanly.
constexpr int BUTTON_W = 360, BUTTON_H = 150;
// These depend on the layout in `Button`: the side corners end at 8 + 44 = 52, the gloss ends at
// row 52, and the lower face corners start at row 124 - 44 = 80, which is exactly 150 - 70. Moving
// any of those shapes means checking the borders again.
constexpr int BUTTON_SIDE = 64, BUTTON_TOP = 64, BUTTON_BOTTOM = 70;

// The body every button face shares: a soft shadow, a dark outline, the lip `lip` pixels below
// the face, and the face shaded light to dark from row `top` to row `bottom` with a bright inner
// edge along its upper half.
void ButtonBody(Canvas& c, const ButtonColors& k, const Field& face, float lip, float top, float bottom) {
    // Sampling the face `lip` pixels higher makes the same shape appear that much lower.
    auto lower = [&](Vec2 p) { return face(p - Vec2{0, lip}); };
    Mask faceM = Coverage(c.Width(), c.Height(), face);
    Mask all = Max(faceM, Coverage(c.Width(), c.Height(), lower));
    Mask outline = Dilate(all, 3);
    DropShadow(c, outline, 0, 4, 5, Rgba{0, 0, 0.06f, 0.45f});
    Fill(c, outline, Darken(k.lip, 0.45f));
    // Fills face and lip together; the face painted next covers all but the strip that sticks out
    // below.
    Fill(c, all, k.lip);
    Fill(c, faceM, [&](Vec2 p) {
        // `v` runs from 0 at the top to 1 at the bottom, with `base` at the middle: v = 0.25 is
        // halfway between `light` and `base`.
        float v = Clamp01((p.y - top) / (bottom - top));
        Rgba col = v < 0.5f ? Mix(k.light, k.base, v * 2) : Mix(k.base, k.dark, (v - 0.5f) * 2);
        // `d` is the depth inside the edge. The bright rim fades out between 1 and 4 pixels deep,
        // and the last factor ends it at v = 0.6.
        float d = -face(p);
        return Lighten(col, 0.35f * (1 - Smoothstep(1.0f, 4.0f, d)) * Clamp01(1.2f - v * 2));
    });
}

Canvas Button(const ButtonColors& k) {
    const float w = BUTTON_W, h = BUTTON_H;
    // The face ends at row 124 and the lip at 136, leaving 14 rows for the outline and the shadow.
    const float side = 8, top = 8, faceBottom = h - 26, lip = 12, radius = 44;
    Canvas c(BUTTON_W, BUTTON_H);
    ButtonBody(c, k, [&](Vec2 p) {
        return SdRoundBox(p, {w * 0.5f, (top + faceBottom) * 0.5f}, w * 0.5f - side, (faceBottom - top) * 0.5f, radius);
    }, lip, top, faceBottom);
    // Gloss cap over the upper face.
    auto gloss = [&](Vec2 p) {
        // Covers rows 18 to 52, the same span the fade below uses. A radius equal to the
        // half-height gives round ends.
        return SdRoundBox(p, {w * 0.5f, top + 27}, w * 0.5f - side - 16, 17, 17);
    };
    Mask glossM = Coverage(BUTTON_W, BUTTON_H, gloss);
    Fill(c, glossM, [&](Vec2 p) {
        float v = Clamp01((p.y - (top + 10)) / 34.0f);
        return Rgba{1, 1, 1, Lerp(0.55f, 0.08f, v)};
    });
    return c;
}

// The pop-up panel: a bevelled lilac rim round a deep violet card, 240 × 240 UI units.
constexpr int PANEL_PX = 480, PANEL_BORDER = 96;

Canvas Panel() {
    const int n = PANEL_PX;
    // Corners end 10 + 52 = 62 pixels in, inside the 96 pixel slice border, so the stretched
    // strips contain straight edges only.
    const float inset = 10, radius = 52, rim = 16;
    Vec2 ctr{float(n) * 0.5f, float(n) * 0.5f};
    float half = float(n) * 0.5f - inset;
    Canvas c(n, n);
    auto outer = [&](Vec2 p) { return SdRoundBox(p, ctr, half, half, radius); };
    Mask body = Coverage(n, n, outer);
    DropShadow(c, body, 0, 6, 8, Rgba{0, 0, 0.05f, 0.55f});
    Mask outline = Dilate(body, 2.5f);
    Fill(c, outline, Hex(0x120a3a));
    Bevel bevel;
    // Narrower than the rim, so the bevel's slope finishes before the card covers the body.
    bevel.width = rim * 0.8f;
    bevel.strength = 0.55f;
    bevel.gloss = 0.7f;
    Emboss(c, body, [](Vec2) { return Hex(0x9b8cf5); }, bevel);
    // Reducing the radius by the rim width keeps the corners concentric and the rim equally thick
    // all round.
    auto inner = [&](Vec2 p) { return SdRoundBox(p, ctr, half - rim, half - rim, radius - rim); };
    Mask innerM = Coverage(n, n, inner);
    Fill(c, innerM, [&](Vec2 p) {
        float d = -inner(p);
        Rgba col = Hex(0x2a2270);
        // Shadow from the rim falling onto the card, and a fine light line at its edge.
        col = Darken(col, 0.45f * (1 - Smoothstep(0, 14, d)));
        // A narrow bell curve centred 18 pixels in, just past the shadow's end at 14, with a peak
        // of 0.25 × 0.6 = 0.15.
        col = Lighten(col, 0.25f * std::exp(-std::pow((d - 18) / 1.2f, 2.0f)) * 0.6f);
        return col;
    });
    return c;
}

// ---- Icons: white glyphs with an outline and a soft shadow, drawn at 64 × 64 UI units. ----

constexpr int ICON = 128;
// The centre of an icon. The glyph functions below use coordinates written for a 128 pixel canvas,
// so changing `ICON` alone would not rescale them.
const Vec2 IC{64, 64};

float GearSd(Vec2 p) {
    float d = SdCircle(p, IC, 33);
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * PI / 4;
        Vec2 t = Polar(IC, 38, a);
        // Turning the point about the tooth's centre lets one box serve all eight angles. A tooth
        // spans radii 28 to 48 and so overlaps the disc of radius 33 without a gap.
        d = Union(d, SdRoundBox(RotateAbout(p, t, -a), t, 10, 8.5f, 3));
    }
    return Subtract(d, SdCircle(p, IC, 13));
}

float HomeSd(Vec2 p) {
    std::vector<Vec2> roof = {{64, 20}, {108, 60}, {20, 60}};
    // Subtracting 4 grows the polygon by that much and rounds its corners; the other glyphs use
    // the same trick.
    float d = SdPolygon(p, roof) - 4;
    d = Union(d, SdRoundBox(p, {64, 78}, 30, 26, 4));
    d = Union(d, SdRoundBox(p, {88, 34}, 6, 12, 2));
    // The doorway reaches row 105, one past the body's bottom at 104, so no sliver is left beneath
    // it. It must be cut after the unions.
    d = Subtract(d, SdRoundBox(p, {64, 88}, 10, 17, 4));
    return d;
}

float ReplaySd(Vec2 p) {
    // A ring open at the top right with an arrowhead on its end.
    float d = SdArc(p, IC, 32, 7, PI * 0.62f, PI * 0.78f);
    Vec2 e = Polar(IC, 32, PI * 0.62f - PI * 0.78f);  // end of the arc, upper right
    // The head is placed relative to `e`, which repeats the arc's radius and angles; change them
    // together or the arrowhead comes off the ring.
    std::vector<Vec2> head = {e + Vec2{-16, -10}, e + Vec2{16, -8}, e + Vec2{4, 16}};
    return Union(d, SdPolygon(p, head) - 2);
}

float ShareSd(Vec2 p) {
    Vec2 a{38, 64}, b{88, 36}, c{88, 92};
    float d = Union(SdCircle(p, a, 14), Union(SdCircle(p, b, 14), SdCircle(p, c, 14)));
    d = Union(d, SdSegment(p, a, b) - 5);
    return Union(d, SdSegment(p, a, c) - 5);
}

float TrophySd(Vec2 p) {
    // Cup: the lower half of a rounded bowl.
    float bowl = Intersect(SdRoundBox(p, {64, 44}, 30, 26, 24), p.y - 74.0f);
    bowl = Union(bowl, SdRoundBox(p, {64, 26}, 32, 6, 3));
    // The handles are arcs centred on the bowl's sides at x = 34 and 94, one facing left and one
    // right. Each spans more than a half circle, so its ends run into the bowl.
    float handles = Union(SdArc(p, {34, 46}, 13, 4.5f, PI, PI * 0.62f), SdArc(p, {94, 46}, 13, 4.5f, 0, PI * 0.62f));
    float stem = SdRoundBox(p, {64, 82}, 7, 12, 2);
    float base = Union(SdRoundBox(p, {64, 100}, 24, 7, 3), SdRoundBox(p, {64, 110}, 30, 5, 3));
    return Union(Union(bowl, handles), Union(stem, base));
}

float SpeakerSd(Vec2 p) {
    float box = SdRoundBox(p, {38, 64}, 12, 15, 3);
    std::vector<Vec2> cone = {{42, 50}, {66, 30}, {66, 98}, {42, 78}};
    return Union(box, SdPolygon(p, cone) - 3);
}

float SoundWavesSd(Vec2 p) {
    // Both waves share a centre and open to the right. The inner one starts at 64 + 18 - 4.5 =
    // 77.5, clear of the cone, which ends at about 69.
    return Union(SdArc(p, {64, 64}, 18, 4.5f, 0, 0.75f), SdArc(p, {64, 64}, 33, 4.5f, 0, 0.85f));
}

float NoteSd(Vec2 p) {
    float h1 = SdEllipse(RotateAbout(p, {42, 92}, 0.45f), {42, 92}, 14, 10.5f);
    float h2 = SdEllipse(RotateAbout(p, {90, 82}, 0.45f), {90, 82}, 14, 10.5f);
    // Each stem stands 11 pixels right of its note head, and the second pair sits 10 pixels
    // higher, so heads and stems have to move together.
    float s1 = SdRoundBox(p, {53, 60}, 3.5f, 32, 1.5f);
    float s2 = SdRoundBox(p, {101, 50}, 3.5f, 32, 1.5f);
    std::vector<Vec2> beam = {{50, 26}, {105, 14}, {105, 30}, {50, 42}};
    return Union(Union(Union(h1, h2), Union(s1, s2)), SdPolygon(p, beam) - 1);
}

float CrossSd(Vec2 p, Vec2 c, float r, float t) {
    // `r` is the reach along each axis and `t` half the stroke width, so r = 13 and t = 5 cover 18
    // pixels each way from `c`.
    return Union(SdSegment(p, c + Vec2{-r, -r}, c + Vec2{r, r}), SdSegment(p, c + Vec2{-r, r}, c + Vec2{r, -r})) - t;
}

float VideoSd(Vec2 p) {
    float frame = Subtract(SdRoundBox(p, IC, 46, 34, 8), SdRoundBox(p, IC, 34, 20, 4));
    for (int i = 0; i < 5; ++i) {
        // Holes fall at x = 30, 47, 64, 81 and 98. Rows 37 and 91 are the middles of the frame's
        // top and bottom bands, 30 to 44 and 84 to 98.
        float x = 30 + float(i) * 17;
        frame = Subtract(frame, SdRoundBox(p, {x, 37}, 4, 3, 1));
        frame = Subtract(frame, SdRoundBox(p, {x, 91}, 4, 3, 1));
    }
    std::vector<Vec2> play = {{56, 51}, {78, 64}, {56, 77}};
    return Union(frame, SdPolygon(p, play) - 2.5f);
}

float CrownSd(Vec2 p) {
    std::vector<Vec2> body = {{22, 96}, {18, 42}, {42, 66}, {64, 30}, {86, 66}, {110, 42}, {106, 96}};
    float d = SdPolygon(p, body) - 3;
    d = Union(d, SdCircle(p, {18, 40}, 7));
    d = Union(d, SdCircle(p, {64, 26}, 8));
    d = Union(d, SdCircle(p, {110, 40}, 7));
    return Union(d, SdRoundBox(p, {64, 100}, 44, 8, 4));
}

float PlaySd(Vec2 p) {
    // The corners average to x = 64, so the triangle's centre of mass, not its bounding box, is
    // centred in the icon.
    std::vector<Vec2> tri = {{44, 26}, {104, 64}, {44, 102}};
    return SdPolygon(p, tri) - 5;
}

float PolicySd(Vec2 p) {
    // A shield with a tick cut out of it.
    std::vector<Vec2> shield = {{64, 16}, {104, 30}, {100, 70}, {64, 112}, {28, 70}, {24, 30}};
    float d = SdPolygon(p, shield) - 3;
    // Both strokes share the point (60, 80), which keeps the tick whole at its bend.
    float tick = Union(SdSegment(p, {46, 64}, {60, 80}), SdSegment(p, {60, 80}, {86, 48})) - 6;
    return Subtract(d, tick);
}

float ExitSd(Vec2 p) {
    // The power symbol: a ring open at the top and a bar through the gap.
    float ring = SdArc(p, {64, 68}, 36, 7, PI * 0.5f, PI * 0.78f);
    return Union(ring, SdRoundBox(p, {64, 40}, 7, 26, 6));
}

// Dresses an icon glyph: shadow, outline, lit fill. `gold` gives a metal finish instead of white.
void DressGlyph(Canvas& c, const Mask& glyph, bool gold) {
    // The outline adds 3.5 pixels all round and the shadow falls lower still, so a glyph needs
    // that much free space at the canvas edge.
    Mask outline = Dilate(glyph, 3.5f);
    DropShadow(c, outline, 0, 4, 4, Rgba{0, 0, 0.05f, 0.5f});
    Fill(c, outline, gold ? Hex(0x5a2d00) : Hex(0x23175a));
    Bevel bevel;
    bevel.width = 4;
    bevel.strength = gold ? 0.55f : 0.25f;
    bevel.gloss = gold ? 0.8f : 0.4f;
    if (gold)
        Emboss(c, glyph, VerticalGradient3(16, Hex(0xfff1a0), 64, Hex(0xffc21f), 112, Hex(0xe88a00)), bevel);
    else
        Emboss(c, glyph, VerticalGradient(16, Hex(0xffffff), 112, Hex(0xd9d4f2)), bevel);
}

// A red strike (cross or slash) over a glyph, for the "off" icons.
void DressStrike(Canvas& c, const Mask& strike) {
    // The wider white shape goes first and remains as a rim, separating the red from the glyph
    // beneath.
    Fill(c, Dilate(strike, 3.5f), Hex(0xffffff));
    Fill(c, strike, VerticalGradient(20, Hex(0xff5a5a), 108, Hex(0xc81e1e)));
}

Canvas Icon(const Field& glyph, bool gold = false) {
    Canvas c(ICON, ICON);
    DressGlyph(c, Coverage(ICON, ICON, glyph), gold);
    return c;
}

Canvas IconOff(const Field& glyph, const Field& strike) {
    Canvas c(ICON, ICON);
    DressGlyph(c, Coverage(ICON, ICON, glyph), false);
    Mask s = Coverage(ICON, ICON, strike);
    // Painted after the glyph and before the strike, so the shadow falls on the glyph and not on
    // the strike itself.
    Fill(c, Blur(Shift(s, 0, 3), 3), Rgba{0, 0, 0.05f, 0.4f});
    DressStrike(c, s);
    return c;
}

// ---- A round glossy button face, 80 × 80 UI units. ----

constexpr int ROUND_PX = 160;

Canvas RoundButton(const ButtonColors& k) {
    const float n = ROUND_PX;
    const Vec2 ctr{n * 0.5f, n * 0.5f - 5};
    // With `ctr.y` at 75 and `r` at 68, the face covers rows 7 to 143; the lip reaches 152 and the
    // outline 155, within the 160 pixel canvas.
    const float r = n * 0.5f - 12, lip = 9;
    Canvas c(ROUND_PX, ROUND_PX);
    ButtonBody(c, k, [&](Vec2 p) { return SdCircle(p, ctr, r); }, lip, ctr.y - r, ctr.y + r);
    Mask gloss = Coverage(ROUND_PX, ROUND_PX, [&](Vec2 p) { return SdEllipse(p, ctr + Vec2{0, -r * 0.48f}, r * 0.62f, r * 0.32f); });
    // The ellipse spans 0.8 to 0.16 of `r` above the centre. The fade starts at its top and
    // reaches its faintest just before its lower edge.
    Fill(c, gloss, [&](Vec2 p) { return Rgba{1, 1, 1, Lerp(0.5f, 0.06f, Clamp01((p.y - (ctr.y - r * 0.8f)) / (r * 0.6f)))}; });
    return c;
}

// ---- A sliding switch, 75 × 38 UI units: on (green, knob right) or off (grey, knob left). ----

constexpr int SWITCH_W = 200, SWITCH_H = 100;

Canvas Switch(bool on) {
    Canvas c(SWITCH_W, SWITCH_H);
    const Vec2 ctr{SWITCH_W * 0.5f, SWITCH_H * 0.5f};
    const float hw = SWITCH_W * 0.5f - 10, hh = SWITCH_H * 0.5f - 12;
    // The corner radius equals the half-height, which makes both ends of the track semicircles.
    auto track = [&](Vec2 p) { return SdRoundBox(p, ctr, hw, hh, hh); };
    Mask trackM = Coverage(SWITCH_W, SWITCH_H, track);
    DropShadow(c, Dilate(trackM, 3), 0, 3, 4, Rgba{0, 0, 0.05f, 0.45f});
    Fill(c, Dilate(trackM, 3), on ? Hex(0x0f4a1e) : Hex(0x2a2640));
    const Rgba top = on ? Hex(0x3fae3a) : Hex(0x5b5872), bottom = on ? Hex(0x7be36a) : Hex(0x8a87a0);
    Fill(c, trackM, [&](Vec2 p) {
        // A sunken track: darker along its top edge.
        float v = Clamp01((p.y - (ctr.y - hh)) / (2 * hh));
        // The shade fades with depth over 10 pixels and also with `v`, so the bottom edge gets
        // none.
        return Darken(Mix(top, bottom, v), 0.3f * (1 - Smoothstep(0.0f, 10.0f, -track(p))) * (1 - v));
    });
    const float kr = hh - 5;
    // The knob shares its centre with the track's end cap, at x = 152 when on and 48 when off, so
    // the 5 pixel gap stays even around the end.
    const Vec2 knob{on ? ctr.x + hw - hh : ctr.x - hw + hh, ctr.y};
    Mask knobM = Coverage(SWITCH_W, SWITCH_H, [&](Vec2 p) { return SdCircle(p, knob, kr); });
    DropShadow(c, knobM, 0, 3, 3, Rgba{0, 0, 0.05f, 0.5f});
    Bevel bevel;
    bevel.width = 6;
    bevel.strength = 0.35f;
    bevel.gloss = 0.7f;
    Emboss(c, knobM, VerticalGradient(knob.y - kr, Hex(0xffffff), knob.y + kr, Hex(0xd8d4ec)), bevel);
    return c;
}

// ---- The tutorial hand: pointing up, its fingertip at the pivot. ----

constexpr int HAND_W = 200, HAND_H = 240;
// Serves both as the centre of the hand's tilt and as the sprite's pivot, so changing the tilt
// does not move the tip.
const Vec2 FINGERTIP{84, 12};

Canvas Hand() {
    Canvas c(HAND_W, HAND_H);
    const float tilt = -0.18f;  // the hand leans slightly, as a right hand would
    // The parts are laid out upright. Turning the sampled point by the opposite angle is what
    // makes the drawn shape lean by `tilt`.
    auto local = [&](Vec2 p) { return RotateAbout(p, FINGERTIP, -tilt); };
    struct Part {
        Field sd;
        bool sleeve;
    };
    // Listed from back to front: the pointing finger covers the palm and folded fingers, and the
    // sleeve covers the wrist end.
    std::vector<Part> parts = {
        {[&](Vec2 p) { p = local(p); return SdRoundBox(p, {106, 158}, 42, 44, 24); }, false},
        {[&](Vec2 p) { p = local(p); return SdSegment(p, {66, 160}, {48, 124}) - 15; }, false},
        {[&](Vec2 p) { p = local(p); return SdSegment(p, {108, 178}, {138, 182}) - 13; }, false},
        {[&](Vec2 p) { p = local(p); return SdSegment(p, {110, 152}, {144, 154}) - 14; }, false},
        {[&](Vec2 p) { p = local(p); return SdSegment(p, {108, 126}, {142, 124}) - 14; }, false},
        {[&](Vec2 p) { p = local(p); return SdSegment(p, {84, 30}, {86, 130}) - 17; }, false},
        {[&](Vec2 p) { p = local(p); return SdRoundBox(p, {108, 214}, 48, 18, 8); }, true},
    };
    Mask all(HAND_W, HAND_H);
    std::vector<Mask> masks;
    for (const Part& part : parts) {
        masks.push_back(Coverage(HAND_W, HAND_H, part.sd));
        all = Max(all, masks.back());
    }
    // One shadow for the combined shape; a shadow per part would fall on the parts already
    // painted.
    DropShadow(c, Dilate(all, 4), 6, 8, 8, Rgba{0, 0, 0.05f, 0.45f});
    Rgba ink = Hex(0x4a2412);
    for (size_t i = 0; i < parts.size(); ++i) {
        // Each part's outline is painted just before its fill, over the earlier parts, which
        // leaves ink lines between the fingers.
        Fill(c, Dilate(masks[i], 4), ink);
        const Field& sd = parts[i].sd;
        bool sleeve = parts[i].sleeve;
        Fill(c, masks[i], [&](Vec2 p) {
            float depth = -sd(p);
            // The sleeve is shaded by row, from 196 to 232. Skin is shaded by depth, from peach at
            // the edge to pale 16 pixels in.
            Rgba col = sleeve ? Mix(Hex(0x6fb8ff), Hex(0x2f6fe0), Clamp01((p.y - 196) / 36))
                              : Mix(Hex(0xfff0e0), Hex(0xf5b98f), Clamp01(1.0f - depth / 16.0f));
            // Rim light on the upper-left side of every part.
            float gx = sd(p + Vec2{1, 0}) - sd(p - Vec2{1, 0}), gy = sd(p + Vec2{0, 1}) - sd(p - Vec2{0, 1});
            // The differences span 2 pixels, so halving brings the outward slope back to about
            // unit length. The result is 1 where the edge faces up and left along (-0.6, -0.8) and
            // 0 where it faces away.
            float facing = Clamp01(-(gx * 0.6f + gy * 0.8f) * 0.5f);
            col = Lighten(col, 0.45f * facing * (1 - Smoothstep(0.0f, 5.0f, depth)));
            return col;
        });
    }
    // Fingernail.
    Mask nail = Coverage(HAND_W, HAND_H, [&](Vec2 p) { return SdRoundBox(local(p), {85, 34}, 9, 11, 7); });
    Fill(c, nail, Rgba{1.0f, 0.85f, 0.85f, 0.85f});
    // A small highlight on the nail, also passed through `local` so that it leans with the finger.
    Fill(c, Coverage(HAND_W, HAND_H, [&](Vec2 p) { return SdRoundBox(local(p), {82, 30}, 3, 5, 3); }), Rgba{1, 1, 1, 0.8f});
    return c;
}

}  // namespace

// The order of these calls is the order of the manifest lines.
void AddUiSprites(SpriteWriter& out) {
    const ButtonColors green{Hex(0x9af27a), Hex(0x45c43c), Hex(0x238a2c), Hex(0x17602a)};
    const ButtonColors blue{Hex(0x8fd6ff), Hex(0x2f8cf0), Hex(0x1c58c0), Hex(0x133c86)};
    const ButtonColors orange{Hex(0xffd47e), Hex(0xff9a22), Hex(0xe0620e), Hex(0x9a3a06)};
    // Colours are captured by value because the draw functions run after this function has
    // returned, when references to its locals would dangle.
    out.AddSliced("button_green", [green] { return Button(green); }, BUTTON_SIDE, BUTTON_SIDE, BUTTON_TOP, BUTTON_BOTTOM);
    out.AddSliced("button_blue", [blue] { return Button(blue); }, BUTTON_SIDE, BUTTON_SIDE, BUTTON_TOP, BUTTON_BOTTOM);
    out.AddSliced("button_orange", [orange] { return Button(orange); }, BUTTON_SIDE, BUTTON_SIDE, BUTTON_TOP, BUTTON_BOTTOM);
    const ButtonColors red{Hex(0xffa08e), Hex(0xf0443a), Hex(0xb81e1e), Hex(0x7a1010)};
    out.AddSliced("button_red", [red] { return Button(red); }, BUTTON_SIDE, BUTTON_SIDE, BUTTON_TOP, BUTTON_BOTTOM);
    const ButtonColors violet{Hex(0xc9b8ff), Hex(0x7d5cf0), Hex(0x4b2fc0), Hex(0x2e1a86)};
    out.Add("button_round", [violet] { return RoundButton(violet); });
    out.Add("switch_on", [] { return Switch(true); });
    out.Add("switch_off", [] { return Switch(false); });
    out.Add("icon_play", [] { return Icon(PlaySd); });
    out.Add("icon_policy", [] { return Icon(PolicySd); });
    out.Add("icon_exit", [] { return Icon(ExitSd); });
    out.AddSliced("panel", Panel, PANEL_BORDER, PANEL_BORDER, PANEL_BORDER, PANEL_BORDER);
    out.Add("icon_settings", [] { return Icon(GearSd); });
    out.Add("icon_home", [] { return Icon(HomeSd); });
    out.Add("icon_replay", [] { return Icon(ReplaySd); });
    out.Add("icon_share", [] { return Icon(ShareSd); });
    out.Add("icon_rank", [] { return Icon(TrophySd, true); });
    out.Add("icon_sound_on", [] { return Icon([](Vec2 p) { return Union(SpeakerSd(p), SoundWavesSd(p)); }); });
    out.Add("icon_sound_off", [] {
        return IconOff([](Vec2 p) { return SpeakerSd(p); }, [](Vec2 p) { return CrossSd(p, {92, 64}, 13, 5); });
    });
    out.Add("icon_music_on", [] { return Icon(NoteSd); });
    out.Add("icon_music_off", [] {
        return IconOff(NoteSd, [](Vec2 p) { return SdSegment(p, {24, 22}, {106, 106}) - 5.5f; });
    });
    out.Add("icon_close", [] { return Icon([](Vec2 p) { return CrossSd(p, IC, 28, 9); }); });
    out.Add("icon_video", [] { return Icon(VideoSd); });
    out.Add("icon_crown", [] { return Icon(CrownSd, true); });
    // The pivot is measured from the bottom-left while the art has y running down, hence the flip:
    // 84 / 200 = 0.42 and 1 - 12 / 240 = 0.95.
    out.Add("hand", Hand, FINGERTIP.x / float(HAND_W), 1.0f - FINGERTIP.y / float(HAND_H));
}
