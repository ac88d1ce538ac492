#include "MenuArt.h"

#include <cmath>
#include <string>
#include <vector>

#include "Jewels.h"
#include "Lettering.h"
#include "Paint.h"

namespace {

// ---- The title: "POLYGEM" in gold over a line of jewels, with "BLOCK PUZZLE" beneath. ----

constexpr int TITLE_W = 820, TITLE_H = 310;

Canvas Title(const Font& font) {
    Canvas c(TITLE_W, TITLE_H);
    // A row of small jewels behind the lettering's lower edge, like gems set in a crown.
    const int gem = 70;
    for (int k = 0; k < 6; ++k) {
        Canvas face = JewelFace(JEWEL_COLORS[k].base, gem);
        const float x = float(TITLE_W) * 0.5f + (float(k) - 2.5f) * 96.0f;
        c.DrawTransformed(face, x, 196, 1.0f, (float(k) - 2.5f) * 0.08f);
    }
    LetterStyle gold;
    gold.fillTop = Hex(0xfff6c0);
    gold.fillBottom = Hex(0xffb21f);
    gold.outline = Hex(0x3a1060);
    gold.outlineWidth = 0.07f;
    float centre = 0;
    Canvas word = Lettering(font, "POLYGEM", 790, 190, gold, &centre);
    c.Draw(word, (TITLE_W - word.Width()) / 2, int(std::lround(104 - centre)));
    LetterStyle soft;
    soft.fillTop = Hex(0xffffff);
    soft.fillBottom = Hex(0xc8c0ff);
    soft.outline = Hex(0x22105a);
    Canvas sub = Lettering(font, "BLOCK  PUZZLE", 420, 64, soft, &centre);
    c.Draw(sub, (TITLE_W - sub.Width()) / 2, int(std::lround(268 - centre)));
    return c;
}

// ---- The mascot: a round-cut sky-blue gem with a happy face and a sparkle. ----

constexpr int MASCOT_PX = 360;

Canvas Mascot() {
    Canvas c(MASCOT_PX, MASCOT_PX);
    const Vec2 ctr{180, 176};
    // Soft shadow where it stands.
    Mask ground = Coverage(MASCOT_PX, MASCOT_PX, [](Vec2 p) { return SdEllipse(p, {180, 336}, 104, 16); });
    Fill(c, Blur(ground, 8), Rgba{0.02f, 0, 0.1f, 0.45f});
    Canvas body = JewelFace(JEWEL_COLORS[0].base, 300);
    c.DrawTransformed(body, ctr.x, ctr.y, 1.0f, 0.0f);
    // Eyes: white with dark pupils looking slightly up and a bright catch light each.
    for (float side : {-1.0f, 1.0f}) {
        const Vec2 eye{ctr.x + side * 44, ctr.y - 18};
        Mask white = Coverage(MASCOT_PX, MASCOT_PX, [&](Vec2 p) { return SdEllipse(p, eye, 25, 31); });
        Fill(c, Dilate(white, 4), Hex(0x123a66));
        Fill(c, white, Hex(0xffffff));
        Mask pupil = Coverage(MASCOT_PX, MASCOT_PX, [&](Vec2 p) { return SdEllipse(p, eye + Vec2{side * 3, -4}, 15, 19); });
        Fill(c, pupil, VerticalGradient(eye.y - 22, Hex(0x2b2f6e), eye.y + 14, Hex(0x0b0b24)));
        Mask glint = Coverage(MASCOT_PX, MASCOT_PX, [&](Vec2 p) { return SdCircle(p, eye + Vec2{side * 3 - 6, -14}, 6); });
        Fill(c, glint, Hex(0xffffff));
        // Rosy cheeks.
        Mask cheek = Coverage(MASCOT_PX, MASCOT_PX, [&](Vec2 p) { return SdEllipse(p, {ctr.x + side * 78, ctr.y + 28}, 20, 12); });
        Fill(c, Blur(cheek, 5), Rgba{1.0f, 0.45f, 0.6f, 0.55f});
    }
    // A wide smile with a tongue.
    Mask mouth = Coverage(MASCOT_PX, MASCOT_PX, [&](Vec2 p) {
        return Intersect(SdEllipse(p, {ctr.x, ctr.y + 30}, 38, 34), ctr.y + 30 - p.y);
    });
    Fill(c, Dilate(mouth, 4), Hex(0x123a66));
    Fill(c, mouth, Hex(0x5a1030));
    Mask tongue = Coverage(MASCOT_PX, MASCOT_PX, [&](Vec2 p) {
        return Intersect(SdEllipse(p, {ctr.x, ctr.y + 62}, 22, 14), SdEllipse(p, {ctr.x, ctr.y + 30}, 36, 32));
    });
    Fill(c, tongue, Hex(0xff6f8f));
    // A four-point sparkle at the upper right.
    const Vec2 spark{300, 54};
    Mask star = Coverage(MASCOT_PX, MASCOT_PX, [&](Vec2 p) { return SdPolygon(p, StarPoints(spark, 30, 7, 4, 0)); });
    Glow(c, star, 10, Rgba{1, 1, 0.8f, 0.7f});
    Fill(c, star, Hex(0xfffbe0));
    return c;
}

// ---- A mode picture: a small board of n × n cells with a few jewels on it. ----

constexpr int MODE_PX = 128;

Canvas MiniBoard(int n) {
    Canvas c(MODE_PX, MODE_PX);
    const Vec2 ctr{64, 64};
    Mask frame = Coverage(MODE_PX, MODE_PX, [&](Vec2 p) { return SdRoundBox(p, ctr, 56, 56, 12); });
    DropShadow(c, frame, 0, 3, 4, Rgba{0, 0, 0.05f, 0.5f});
    Fill(c, Dilate(frame, 2.5f), Hex(0x140c4a));
    Fill(c, frame, VerticalGradient(8, Hex(0x4a3cb0), 120, Hex(0x241a70)));
    const float side = 96.0f, pitch = side / float(n), x0 = 64 - side / 2, y0 = 64 - side / 2;
    // Jewels on the bottom rows and a piece of them standing up at the right.
    auto jewel = [n](int i, int j) -> int {
        if (i == n - 1 && j != 2) return (j + 1) % 6;
        if (i == n - 2 && j < n - 3 && j != 4) return (j + 3) % 6;
        if (j == n - 2 && i >= n - 4) return 4;
        if (i == 1 && (j == 1 || j == 2)) return 2;
        if (i == 2 && j == 1) return 2;
        return -1;
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const Vec2 cell{x0 + pitch * (float(j) + 0.5f), y0 + pitch * (float(i) + 0.5f)};
            const int k = jewel(i, j);
            const float half = pitch * 0.5f - 1.0f;
            Mask m = Coverage(MODE_PX, MODE_PX, [&](Vec2 p) { return SdRoundBox(p, cell, half, half, pitch * 0.18f); });
            if (k < 0) {
                Fill(c, m, Rgba{0.06f, 0.02f, 0.25f, 0.55f});
                continue;
            }
            const Rgba base = JEWEL_COLORS[k].base;
            Fill(c, m, [&](Vec2 p) {
                float v = Clamp01((p.y - (cell.y - half)) / (2 * half));
                return Mix(Lighten(base, 0.45f), Darken(base, 0.25f), v);
            });
        }
    return c;
}

// ---- The footer band under the round buttons: a soft violet glass strip. ----

constexpr int FOOTER_W = 720, FOOTER_H = 150;

Canvas Footer() {
    Canvas c(FOOTER_W, FOOTER_H);
    Mask band = Coverage(FOOTER_W, FOOTER_H, [](Vec2 p) { return SdRoundBox(p, {360, 110}, 372, 100, 40); });
    Fill(c, band, [](Vec2 p) {
        float v = Clamp01((p.y - 10) / 140);
        Rgba col = Mix(Hex(0x3a2a9a, 0.55f), Hex(0x120a40, 0.85f), v);
        // A fine light line along the top edge.
        col = Lighten(col, 0.5f * std::exp(-std::pow((p.y - 13) / 1.6f, 2.0f)));
        return col;
    });
    return c;
}

// ---- The explanation of a mode's special item, three centred lines. ----

constexpr int TIP_W = 1080, TIP_H = 300;

Canvas TipText(const Font& font, const std::vector<std::string>& lines) {
    Canvas c(TIP_W, TIP_H);
    LetterStyle style;
    style.fillTop = Hex(0xffffff);
    style.fillBottom = Hex(0xdcd6ff);
    style.outline = Hex(0x160c48);
    style.outlineWidth = 0.06f;
    style.shadowDrop = 0.04f;
    const float step = float(TIP_H) / float(lines.size());
    for (size_t k = 0; k < lines.size(); ++k) {
        float centre = 0;
        Canvas line = Lettering(font, lines[k], TIP_W - 20, step * 0.82f, style, &centre);
        c.Draw(line, (TIP_W - line.Width()) / 2, int(std::lround(step * (float(k) + 0.5f) - centre)));
    }
    return c;
}

}  // namespace

void AddMenuSprites(SpriteWriter& out, const Font& font) {
    const Font* f = &font;
    out.Add("title_logo", [f] { return Title(*f); });
    out.Add("mascot", Mascot);
    out.Add("mode_classic8", [] { return MiniBoard(8); });
    out.Add("mode_classic10", [] { return MiniBoard(10); });
    out.Add("footer_band", Footer);
    out.Add("tip_text_time", [f] {
        return TipText(*f, {"You have 120 seconds.", "Clear a line with a clock on it", "to win its seconds back!"});
    });
    out.Add("tip_text_bomb", [f] {
        return TipText(*f, {"Bombs count down as you play.", "Clear a bomb\xE2\x80\x99s row or column",
                            "before it reaches 0!"});
    });
}
