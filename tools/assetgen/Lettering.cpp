/*
 * Fits one line of text to a box, then paints it from a single glyph mask in back-to-front layers:
 * blurred shadow, darkened lower rim, outline, embossed gradient letters. Every layer has the
 * mask's size, so they line up without offsets. DrawBent later copies such a canvas column by
 * column, and the reported centre row can serve as its srcY.
 */
#include "Lettering.h"

#include <algorithm>
#include <cmath>

#include "Paint.h"

Canvas Lettering(const Font& font, const std::string& text, float maxWidth, float maxHeight, const LetterStyle& style,
                 float* visualCentreY) {
    if (visualCentreY) *visualCentreY = 0.5f;
    if (!font.Loaded() || text.empty()) return Canvas(1, 1);
    // Text height from the box height, then shrunk if the line would be too wide.
    float extra = 2.0f * (style.outlineWidth + 0.02f);
    // Default style: extra is 0.21, so a 126 pixel box gives 126 / 1.26 = 100 pixel text.
    float px = maxHeight / (1.0f + extra + style.shadowDrop);
    float width = font.Width(text, px) * (1.0f + 0.0f) + px * extra;
    if (width > maxWidth) px *= maxWidth / width;
    // Dilate and Shift keep the mask size, so outline and shadow must fit in this margin or be cut
    // off.
    int pad = int(std::ceil(px * (style.outlineWidth + style.shadowDrop + 0.05f))) + 2;
    float baseline = 0;
    Mask glyphs = font.Render(text, px, pad, &baseline);
    int w = glyphs.Width(), h = glyphs.Height();
    Canvas c(w, h);
    float ow = px * style.outlineWidth;
    Mask outline = Dilate(glyphs, ow);
    int drop = std::max(1, int(std::lround(px * style.shadowDrop)));
    Fill(c, Blur(Shift(outline, 0, drop), 2.0f), Rgba{0, 0, 0, 0.45f});
    Fill(c, Shift(outline, 0, drop / 2 + 1), Darken(style.outline, 0.35f));
    Fill(c, outline, style.outline);
    // Find the glyph band for the fill gradient.
    int top = h, bottom = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (glyphs.At(x, y) > 0.5f) top = std::min(top, y), bottom = std::max(bottom, y);
    // With no pixel above 0.5, top stays h; the max still keeps y1 above y0, so the gradient never
    // divides by zero.
    float y0 = float(top), y1 = float(std::max(bottom, top + 1));
    if (visualCentreY) *visualCentreY = 0.5f * (y0 + baseline);
    Bevel bevel;
    bevel.width = std::max(2.0f, px * 0.05f);
    bevel.strength = 0.35f;
    bevel.gloss = 0.5f;
    Rgba a = style.fillTop, b = style.fillBottom;
    Emboss(c, glyphs, [=](Vec2 p) {
        // The first 45% of the height uses only about 22% of the blend.
        float t = Clamp01((p.y - y0) / (y1 - y0));
        // The upper half stays near the top colour: a glossy split just above the middle.
        float k = t < 0.45f ? t * 0.5f : 0.22f + (t - 0.45f) / 0.55f * 0.78f;
        return Mix(a, b, k);
    }, bevel);
    return c;
}

void DrawBent(Canvas& dst, const Canvas& src, float srcY, float cx, float cy, const std::function<float(float)>& bend) {
    float ox = cx - float(src.Width()) * 0.5f, oy = cy - srcY;
    int x0 = std::max(0, int(std::floor(ox))), x1 = std::min(dst.Width(), int(std::ceil(ox + float(src.Width()))));
    for (int x = x0; x < x1; ++x) {
        float shift = bend(float(x) + 0.5f);
        int y0 = std::max(0, int(std::floor(oy + shift)) - 1);
        int y1 = std::min(dst.Height(), int(std::ceil(oy + shift + float(src.Height()))) + 1);
        for (int y = y0; y < y1; ++y) {
            float pm[4];
            // Maps the destination pixel centre back into the source, undoing this column's shift.
            src.Sample(float(x) + 0.5f - ox, float(y) + 0.5f - oy - shift, pm);
            if (pm[3] > 0) dst.BlendPremultiplied(x, y, pm);
        }
    }
}
