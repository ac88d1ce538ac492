/*
 * Holds painted pixels as premultiplied floats and turns them into PNG files. Blend, Draw and
 * DrawTransformed all end in BlendPremultiplied, which clips to the canvas and composites, so
 * callers may paint past the edges. Straight colour is multiplied by its alpha in Blend and
 * divided out again in Get and SavePng. ZlibCompress and the macro that names it must stay above
 * the stb include, because the PNG writer's body is compiled at that point and picks up the macro
 * there.
 */
#include "Canvas.h"

#include <zlib.h>

#include <cmath>
#include <cstdlib>

namespace {
// The PNG data goes through zlib: its dynamic Huffman codes make the sprites about a third
// smaller than a fixed-code encoder, at a level that keeps generation quick.
unsigned char* ZlibCompress(const unsigned char* data, int len, int* outLen, int) {
    // compressBound gives the worst case for this length, so compress2 cannot run out of room.
    // compress2 then overwrites size with the number of bytes really used.
    uLongf size = compressBound(static_cast<uLong>(len));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    // Both failures share one exit because free accepts null. The level is fixed at 6, and the
    // unnamed last parameter, stb's quality setting, has no effect. On success stb takes over the
    // buffer and frees it, hence malloc.
    if (!out || compress2(out, &size, data, static_cast<uLong>(len), 6) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLen = static_cast<int>(size);
    return out;
}
}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBIW_ZLIB_COMPRESS(data, len, outLen, quality) ZlibCompress(data, len, outLen, quality)
#include <stb_image_write.h>
#pragma GCC diagnostic pop

// All zeros means fully transparent. The sizes are widened before multiplying so that a large
// canvas does not overflow int.
Canvas::Canvas(int width, int height) : w(width), h(height), px(size_t(width) * size_t(height) * 4, 0.0f) {}

Rgba Canvas::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return {0, 0, 0, 0};
    const float* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
    // Dividing by an alpha this close to zero would blow up rounding noise or divide by zero, so
    // the colour is dropped.
    if (p[3] <= 1e-6f) return {0, 0, 0, 0};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

void Canvas::Blend(int x, int y, Rgba c, float coverage) {
    // Alpha and coverage multiply: a colour of alpha 0.5 on a half-covered pixel blends at 0.25,
    // and a red of 1 is stored as 0.25.
    float a = Clamp01(c.a * coverage);
    if (a <= 0) return;
    float pm[4] = {c.r * a, c.g * a, c.b * a, a};
    BlendPremultiplied(x, y, pm);
}

// The same formula serves colour and alpha: alpha 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
// Nothing is clamped here, so pm must already be multiplied by its alpha, with alpha in 0..1.
void Canvas::BlendPremultiplied(int x, int y, const float pm[4]) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    float* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
    float k = 1.0f - pm[3];
    for (int i = 0; i < 4; ++i) p[i] = pm[i] + p[i] * k;
}

// Shifting by half a pixel puts whole numbers on pixel centres: x = 2.5 gives fx = 2 and tx = 0,
// which reads column 2 alone. Neighbours outside the canvas add nothing but keep their weight, so
// a sprite's border fades to transparent instead of repeating its edge.
void Canvas::Sample(float x, float y, float out[4]) const {
    float fx = x - 0.5f, fy = y - 0.5f;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - float(x0), ty = fy - float(y0);
    float wts[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
    int xs[4] = {x0, x0 + 1, x0, x0 + 1}, ys[4] = {y0, y0, y0 + 1, y0 + 1};
    for (int i = 0; i < 4; ++i) out[i] = 0;
    for (int k = 0; k < 4; ++k) {
        if (xs[k] < 0 || ys[k] < 0 || xs[k] >= w || ys[k] >= h) continue;
        const float* p = &px[(size_t(ys[k]) * size_t(w) + size_t(xs[k])) * 4];
        for (int i = 0; i < 4; ++i) out[i] += p[i] * wts[k];
    }
}

void Canvas::Draw(const Canvas& src, int dx, int dy, float opacity) {
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) {
            const float* s = &src.px[(size_t(y) * size_t(src.w) + size_t(x)) * 4];
            if (s[3] <= 0) continue;
            // Opacity scales all four channels, since premultiplied colour has to shrink along
            // with its alpha.
            float pm[4] = {s[0] * opacity, s[1] * opacity, s[2] * opacity, s[3] * opacity};
            BlendPremultiplied(x + dx, y + dy, pm);
        }
}

void Canvas::DrawTransformed(const Canvas& src, float cx, float cy, float scale, float angle,
                             float opacity) {
    float c = std::cos(angle), s = std::sin(angle);
    // Half the scaled diagonal bounds the sprite at any angle: 30 by 40 pixels at scale 1 gives
    // 25. The extra pixels allow for truncation and the soft bilinear border. scale must be above
    // zero, as it also divides below.
    float half = 0.5f * scale * std::sqrt(float(src.w * src.w + src.h * src.h));
    int x0 = std::max(0, int(cx - half) - 1), x1 = std::min(w, int(cx + half) + 2);
    int y0 = std::max(0, int(cy - half) - 1), y1 = std::min(h, int(cy + half) + 2);
    // Minification by more than 2× would alias; average a 2×2 grid of samples per pixel.
    int ss = scale < 0.6f ? 3 : 1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    float px_ = float(x) + (float(sx) + 0.5f) / float(ss) - cx;
                    float py_ = float(y) + (float(sy) + 0.5f) / float(ss) - cy;
                    // Inverse rotation and scale back into source space.
                    float u = (c * px_ + s * py_) / scale + 0.5f * float(src.w);
                    float v = (-s * px_ + c * py_) / scale + 0.5f * float(src.h);
                    float smp[4];
                    src.Sample(u, v, smp);
                    for (int i = 0; i < 4; ++i) acc[i] += smp[i];
                }
            // One factor does both the averaging and the opacity: below scale 0.6 nine samples are
            // summed, so each counts for opacity / 9.
            float k = opacity / float(ss * ss);
            float pm[4] = {acc[0] * k, acc[1] * k, acc[2] * k, acc[3] * k};
            if (pm[3] > 0) BlendPremultiplied(x, y, pm);
        }
}

Mask Canvas::Alpha() const {
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.At(x, y) = px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3];
    return m;
}

bool Canvas::SavePng(const std::string& path) const {
    size_t n = size_t(w) * size_t(h);
    std::vector<unsigned char> bytes(n * 4, 0);
    std::vector<unsigned char> known(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const float* p = &px[i * 4];
        float a = Clamp01(p[3]);
        // Alpha below half a step would round to 0. Such a pixel stays unknown, so its colour
        // comes from the bleed below and not from a division by a tiny number.
        if (a < 0.5f / 255.0f) continue;
        unsigned char* o = &bytes[i * 4];
        for (int c = 0; c < 3; ++c) o[c] = (unsigned char)std::lround(Clamp01(p[c] / a) * 255.0f);
        o[3] = (unsigned char)std::lround(a * 255.0f);
        known[i] = 1;
    }
    // Bleed edge colours a few pixels into the transparent surround, so that bilinear
    // filtering of the straight-alpha texture does not pull a dark fringe into the edges.
    for (int pass = 0; pass < 2; ++pass) {
        // New pixels are recorded in next, not known, so they become sources only in the following
        // pass. Each pass thus grows the colour by one pixel on every side; marking them at once
        // would smear it along the scan direction.
        std::vector<unsigned char> next = known;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t i = size_t(y) * size_t(w) + size_t(x);
                if (known[i]) continue;
                int sum[3] = {0, 0, 0}, count = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        size_t j = size_t(ny) * size_t(w) + size_t(nx);
                        if (!known[j]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += bytes[j * 4 + size_t(c)];
                        ++count;
                    }
                if (count == 0) continue;
                // Only colour is written and alpha stays 0, so the pixel remains invisible. Known
                // neighbours of 200 and 100 give 150.
                for (int c = 0; c < 3; ++c) bytes[i * 4 + size_t(c)] = (unsigned char)(sum[c] / count);
                next[i] = 1;
            }
        known.swap(next);
    }
    // Paeth on every row: trying all five filters per row costs more than it saves.
    stbi_write_force_png_filter = 4;
    return stbi_write_png(path.c_str(), w, h, 4, bytes.data(), w * 4) != 0;
}
