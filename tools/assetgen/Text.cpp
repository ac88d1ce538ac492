/*
 * Loads a TrueType file through stb_truetype and turns UTF-8 text into a coverage mask. Strings
 * are decoded to code points, and measuring and rendering walk them with the same advances and
 * kerning, so the mask is sized from the positions the glyphs will take. The parsed font info
 * points into the file bytes, so both have to stay alive together. Until a font is loaded,
 * measuring returns zero and rendering returns a small mask with no text.
 */
#include "Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#pragma GCC diagnostic pop

struct Font::Info {
    stbtt_fontinfo font;
};

namespace {

// The lead byte gives the sequence length and the top bits: C3 A9 becomes (3 << 6) | 0x29 = 233. A
// sequence cut off by the end of the string yields what was read so far.
std::vector<int> DecodeUtf8(const std::string& s) {
    std::vector<int> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        int cp = c, extra = 0;
        if (c >= 0xF0) cp = c & 0x07, extra = 3;
        else if (c >= 0xE0) cp = c & 0x0F, extra = 2;
        else if (c >= 0xC0) cp = c & 0x1F, extra = 1;
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | ((unsigned char)s[i] & 0x3F);
        out.push_back(cp);
    }
    return out;
}

}  // namespace

Font::Font() = default;
// Defined here because `unique_ptr` needs the complete `Info` to destroy it.
Font::~Font() = default;

bool Font::Load(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fseek(f, 0, SEEK_END);
    long n = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // Covers both an empty file and a failed `ftell`, which returns -1.
    if (n <= 0) {
        std::fclose(f);
        return false;
    }
    data.resize(size_t(n));
    size_t got = std::fread(data.data(), 1, data.size(), f);
    std::fclose(f);
    if (got != data.size()) return false;
    auto fi = std::make_unique<Info>();
    if (!stbtt_InitFont(&fi->font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) return false;
    info = std::move(fi);
    return true;
}

float Font::Width(const std::string& utf8, float pixelHeight) const {
    if (!info) return 0;
    float scale = stbtt_ScaleForPixelHeight(&info->font, pixelHeight);
    std::vector<int> cps = DecodeUtf8(utf8);
    float x = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&info->font, cps[i], &adv, &lsb);
        x += float(adv) * scale;
        if (i + 1 < cps.size()) x += float(stbtt_GetCodepointKernAdvance(&info->font, cps[i], cps[i + 1])) * scale;
    }
    return x;
}

Mask Font::Render(const std::string& utf8, float pixelHeight, int pad, float* baselineOut) const {
    if (!info) return Mask(2 * pad + 1, 2 * pad + 1);
    const stbtt_fontinfo* f = &info->font;
    float scale = stbtt_ScaleForPixelHeight(f, pixelHeight);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(f, &ascent, &descent, &gap);
    float width = Width(utf8, pixelHeight);
    // The 4 extra pixels leave 2 on either side for glyphs that overhang their advance; the pen
    // starts 2 past the padding to match.
    int w = int(std::ceil(width)) + 2 * pad + 4;
    // `descent` is negative in TrueType metrics, so the difference is the full line height.
    int h = int(std::ceil(float(ascent - descent) * scale)) + 2 * pad;
    Mask m(w, h);
    float baseline = float(pad) + float(ascent) * scale;
    if (baselineOut) *baselineOut = float(std::lround(baseline));
    std::vector<int> cps = DecodeUtf8(utf8);
    float x = float(pad) + 2.0f;
    std::vector<unsigned char> glyph;
    for (size_t i = 0; i < cps.size(); ++i) {
        // The glyph is rasterised with the fractional pen position and placed at the whole one: a
        // pen at 12.3 gives shift 0.3 and column 12.
        float shift = x - std::floor(x);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBoxSubpixel(f, cps[i], scale, scale, shift, 0, &x0, &y0, &x1, &y1);
        int gw = x1 - x0, gh = y1 - y0;
        // A space has an empty box, so nothing is drawn, but its advance below still counts.
        if (gw > 0 && gh > 0) {
            glyph.assign(size_t(gw) * size_t(gh), 0);
            stbtt_MakeCodepointBitmapSubpixel(f, glyph.data(), gw, gh, gw, scale, scale, shift, 0, cps[i]);
            int ox = int(std::floor(x)) + x0, oy = int(std::lround(baseline)) + y0;
            for (int gy = 0; gy < gh; ++gy)
                for (int gx = 0; gx < gw; ++gx) {
                    int px = ox + gx, py = oy + gy;
                    if (px < 0 || py < 0 || px >= w || py >= h) continue;
                    float v = float(glyph[size_t(gy) * size_t(gw) + size_t(gx)]) / 255.0f;
                    // Neighbouring glyph boxes can overlap, and taking the maximum stops one
                    // glyph's empty pixels from erasing another's ink.
                    m.At(px, py) = std::max(m.At(px, py), v);
                }
        }
        int adv, lsb;
        stbtt_GetCodepointHMetrics(f, cps[i], &adv, &lsb);
        x += float(adv) * scale;
        if (i + 1 < cps.size()) x += float(stbtt_GetCodepointKernAdvance(f, cps[i], cps[i + 1])) * scale;
    }
    return m;
}
