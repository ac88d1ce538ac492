#include "Banners.h"

#include <cmath>
#include <string>

#include "Lettering.h"
#include "Paint.h"

namespace {

struct RibbonColors {
    Rgba light, base, dark, outline;
};

// Layout of a ribbon on a w × h canvas: a body arched upward in the middle, and two notched
// tails tucked behind its ends, a little lower.
struct Ribbon {
    float w, h;
    float margin, tail, overlap;
    float bodyTop, bodyH, arch, drop;

    Ribbon(float width, float height) : w(width), h(height) {
        margin = 6;
        tail = std::fmin(0.13f * w, 1.0f * h);
        overlap = 0.45f * tail;
        arch = 0.10f * h;
        bodyH = 0.56f * h;
        drop = 0.18f * h;
        bodyTop = margin + 0.02f * h;
    }
    float BodyX0() const { return margin + tail; }
    float BodyX1() const { return w - margin - tail; }
    // Arch offset at x: 0 in the middle, `arch` at the body ends, continuing over the tails.
    float Bend(float x) const {
        float u = (x - w * 0.5f) / (BodyX1() - w * 0.5f);
        return arch * u * u;
    }
    float TextCentreY() const { return bodyTop + bodyH * 0.5f; }
};

// Colour of the ribbon at p (alpha 0 outside), and whether p is on the ribbon at all.
Rgba RibbonSample(const Ribbon& r, const RibbonColors& k, Vec2 p) {
    float bend = r.Bend(p.x);
    float x0 = r.BodyX0(), x1 = r.BodyX1();
    // Body.
    if (p.x >= x0 && p.x <= x1) {
        float v = (p.y - (r.bodyTop + bend)) / r.bodyH;
        if (v >= 0 && v <= 1) {
            Rgba col = v < 0.5f ? Mix(k.light, k.base, Smoothstep(0.0f, 0.5f, v)) : Mix(k.base, k.dark, Smoothstep(0.5f, 1.0f, v));
            // Gloss on the upper half, crisp light and dark edge lines.
            col = Lighten(col, 0.28f * (1 - Smoothstep(0.05f, 0.45f, v)) * Smoothstep(0.0f, 0.06f, v));
            if (v < 0.035f) col = Lighten(k.light, 0.4f);
            if (v > 0.965f) col = Darken(k.dark, 0.25f);
            // Stitching along both edges.
            float sv = std::fmin(std::fabs(v - 0.11f), std::fabs(v - 0.89f)) * r.bodyH;
            bool dash = std::fmod(p.x, 16.0f) < 9.0f && p.x > x0 + 10 && p.x < x1 - 10;
            if (dash && sv < 1.2f) col = Mix(col, Lighten(k.light, 0.5f), 0.55f);
            // Slight shading toward the ends, where the ribbon turns back.
            float end = std::fmin(p.x - x0, x1 - p.x);
            col = Darken(col, 0.22f * (1 - Smoothstep(0.0f, 14.0f, end)));
            col.a = 1;
            return col;
        }
    }
    // Tails, lower than the body, notched at their outer ends.
    bool left = p.x < r.w * 0.5f;
    float outer = left ? p.x - r.margin : (r.w - r.margin) - p.x;  // 0 at the outer tip
    float inner = left ? (x0 + r.overlap) - p.x : p.x - (x1 - r.overlap);
    if (outer >= 0 && inner >= 0) {
        float tailTop = r.bodyTop + bend + r.drop, tailH = r.bodyH * 0.92f;
        float v = (p.y - tailTop) / tailH;
        float notch = (1 - std::fabs(v - 0.5f) * 2) * r.tail * 0.42f;
        if (v >= 0 && v <= 1 && outer >= notch) {
            bool fold = left ? p.x >= x0 : p.x <= x1;
            Rgba col = Mix(Darken(k.base, 0.18f), Darken(k.dark, 0.3f), v);
            if (fold) col = Darken(k.dark, 0.55f);  // the turned-under strip behind the body end
            if (v < 0.04f) col = Lighten(col, 0.25f);
            col.a = 1;
            return col;
        }
    }
    return {0, 0, 0, 0};
}

Canvas Banner(int w, int h, const std::string& text, const RibbonColors& k, const LetterStyle& style, const Font& font) {
    Canvas c(w, h);
    Ribbon r{float(w), float(h)};
    // The ribbon is painted on its own first; its alpha is the silhouette for the outline
    // and the shadow underneath.
    Canvas ribbon(w, h);
    Shade(ribbon, [&](Vec2 p) { return RibbonSample(r, k, p); }, 3);
    Mask outline = Dilate(ribbon.Alpha(), 3.0f);
    DropShadow(c, outline, 0, 5, 6, Rgba{0, 0, 0.05f, 0.45f});
    Fill(c, outline, k.outline);
    c.Draw(ribbon, 0, 0);
    if (!text.empty() && font.Loaded()) {
        float maxW = (r.BodyX1() - r.BodyX0()) - 0.06f * float(w);
        float centre = 0;
        Canvas letters = Lettering(font, text, maxW, r.bodyH * 1.18f, style, &centre);
        DrawBent(c, letters, centre, float(w) * 0.5f, r.TextCentreY(), [&](float x) { return r.Bend(x); });
    }
    return c;
}

struct BannerDef {
    const char* name;
    const char* text;
    int w, h;
    RibbonColors colors;
    Rgba letterOutline;
};

}  // namespace

void AddBannerSprites(SpriteWriter& out, const Font& font) {
    // Widths keep each praise inside the screen at the x limits its pop-up is clamped to.
    static const BannerDef defs[] = {
        {"praise_good", "Good!", 432, 168, {Hex(0x9af5b4), Hex(0x2fc46f), Hex(0x12804a), Hex(0x0a3b24)}, Hex(0x0d5a33)},
        {"praise_great", "Great!", 480, 172, {Hex(0xa8d8ff), Hex(0x2f8cff), Hex(0x1550b8), Hex(0x0a2660)}, Hex(0x0f3a86)},
        {"praise_amazing", "Amazing!", 680, 188, {Hex(0xf0c0ff), Hex(0xb54cf0), Hex(0x6a1fa8), Hex(0x2e0b52)}, Hex(0x4a1380)},
        {"praise_excellent", "Excellent!", 680, 188, {Hex(0xffd79a), Hex(0xff7a1f), Hex(0xc23d0c), Hex(0x5a1a04)}, Hex(0x7a2206)},
        {"end_nomove", "No more moves", 960, 208, {Hex(0xc0b8ff), Hex(0x5a4ae0), Hex(0x2c1f96), Hex(0x140c4a)}, Hex(0x1f1470)},
        {"end_timeup", "Time\xE2\x80\x99s up", 960, 208, {Hex(0xffd59a), Hex(0xff8a1f), Hex(0xc24d0c), Hex(0x5a2004)}, Hex(0x7a2a06)},
        {"end_bomb", "Bomb exploded", 960, 208, {Hex(0xffb0a6), Hex(0xe0302a), Hex(0x8f1410), Hex(0x420806)}, Hex(0x5e0b08)},
        {"title_classic8", "Classic 8\xC3\x97" "8", 720, 180, {Hex(0xa8d8ff), Hex(0x2f8cff), Hex(0x1550b8), Hex(0x0a2660)}, Hex(0x0f3a86)},
        {"title_classic10", "Classic 10\xC3\x97" "10", 720, 180, {Hex(0x9af5b4), Hex(0x2fc46f), Hex(0x12804a), Hex(0x0a3b24)}, Hex(0x0d5a33)},
        {"title_bomb", "Bomb", 720, 180, {Hex(0xffb0a6), Hex(0xe0302a), Hex(0x8f1410), Hex(0x420806)}, Hex(0x5e0b08)},
        {"title_time", "Time", 720, 180, {Hex(0xffd59a), Hex(0xff8a1f), Hex(0xc24d0c), Hex(0x5a2004)}, Hex(0x7a2a06)},
    };
    for (const BannerDef& d : defs) {
        const BannerDef* def = &d;
        const Font* f = &font;
        out.Add(d.name, [def, f] {
            LetterStyle style;
            style.outline = def->letterOutline;
            return Banner(def->w, def->h, def->text, def->colors, style, *f);
        });
    }
}
