/*
 * Shapes become pixels in two stages: a signed distance field is sampled into a mask of weights
 * from 0 to 1, then a colour or shader is blended through that mask onto the canvas. Shadows and
 * glows derive a softened mask and use the flat fill, so they have to be drawn before the shape
 * they lie under. Embossing turns the mask into a height map and lights its slopes, while `Shade`
 * needs no mask and averages a colour function per pixel.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

Mask Coverage(int w, int h, const Field& sdf) {
    Mask m(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Vec2 p{float(x) + 0.5f, float(y) + 0.5f};
            float d = sdf(p);
            // A pixel's corners are about 0.71 from its centre, so beyond 1.5 the edge cannot
            // cross it; the slack allows for fields that misjudge distance.
            if (d > 1.5f) continue;
            if (d < -1.5f) {
                m.At(x, y) = 1.0f;
                continue;
            }
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    Vec2 q{float(x) + (float(sx) + 0.5f) * 0.25f, float(y) + (float(sy) + 0.5f) * 0.25f};
                    if (sdf(q) < 0) ++inside;
                }
            // An upright edge through the pixel's middle has two of the four sample columns
            // inside: 8 / 16 = 0.5.
            m.At(x, y) = float(inside) / 16.0f;
        }
    return m;
}

void Fill(Canvas& c, const Mask& m, const Shader& shader) {
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            float k = m.Get(x, y);
            if (k <= 0) continue;
            c.Blend(x, y, shader({float(x) + 0.5f, float(y) + 0.5f}), k);
        }
}

void Fill(Canvas& c, const Mask& m, Rgba color) {
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            float k = m.Get(x, y);
            if (k > 0) c.Blend(x, y, color, k);
        }
}

void Shade(Canvas& c, const std::function<Rgba(Vec2)>& fn, int ss, const std::function<bool(int x, int y)>& skip) {
    // Colour is weighted by alpha, so transparent samples add no tint: opaque red averaged with
    // clear green gives premultiplied (0.5, 0, 0, 0.5).
    auto accumulate = [](Rgba s, float acc[4]) {
        float a = Clamp01(s.a);
        acc[0] += s.r * a;
        acc[1] += s.g * a;
        acc[2] += s.b * a;
        acc[3] += a;
    };
    float inv = 1.0f / float(ss);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            if (skip && skip(x, y)) continue;
            // A 2×2 probe first; only where the probes disagree (an edge, a seam, a thin
            // line) is the pixel refined on the full ss × ss grid.
            Rgba probe[4];
            float acc[4] = {0, 0, 0, 0};
            for (int i = 0; i < 4; ++i) {
                probe[i] = fn({float(x) + 0.25f + 0.5f * float(i & 1), float(y) + 0.25f + 0.5f * float(i >> 1)});
                accumulate(probe[i], acc);
            }
            float spread = 0;
            for (int i = 1; i < 4; ++i) {
                spread = std::max(spread, std::fabs(probe[i].a - probe[0].a));
                // The lower alpha scales the colour difference, so samples that are barely visible
                // do not trigger refinement.
                float k = std::min(probe[i].a, probe[0].a);
                spread = std::max(spread, k * std::max({std::fabs(probe[i].r - probe[0].r), std::fabs(probe[i].g - probe[0].g),
                                                        std::fabs(probe[i].b - probe[0].b)}));
            }
            float k = 0.25f;
            // For ss = 2 the probes already are the full grid, at offsets 0.25 and 0.75, so
            // refining would gain nothing.
            if (ss > 2 && spread > 0.03f) {
                // The probes are dropped because the grid replaces them; keeping them would make
                // the weights sum to more than 1.
                for (float& v : acc) v = 0;
                for (int sy = 0; sy < ss; ++sy)
                    for (int sx = 0; sx < ss; ++sx)
                        accumulate(fn({float(x) + (float(sx) + 0.5f) * inv, float(y) + (float(sy) + 0.5f) * inv}), acc);
                k = inv * inv;
            }
            float pm[4] = {acc[0] * k, acc[1] * k, acc[2] * k, acc[3] * k};
            if (pm[3] > 0) c.BlendPremultiplied(x, y, pm);
        }
}

void DropShadow(Canvas& c, const Mask& shape, float dx, float dy, float blur, Rgba color) {
    // Offsets round to whole pixels, so a dx of 2.5 moves the shadow by 3.
    Mask s = Blur(Shift(shape, int(std::lround(dx)), int(std::lround(dy))), blur);
    Fill(c, s, color);
}

void Glow(Canvas& c, const Mask& shape, float radius, Rgba color) {
    // Growing the shape first keeps the halo strong at the outline, where blur alone would already
    // have faded it to about half.
    Mask g = Blur(Dilate(shape, radius * 0.35f), radius);
    Fill(c, g, color);
}

void Emboss(Canvas& c, const Mask& shape, const Shader& base, const Bevel& bevel) {
    int w = shape.Width(), h = shape.Height();
    // Smoothing the depth softens creases that would otherwise show as hard lines once slopes are
    // taken.
    Mask depth = Blur(Distance(shape, true), 2.0f);
    Mask height(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float t = Clamp01(depth.At(x, y) / bevel.width);
            // The profile is steep at the edge and levels off at the plateau. With width 8 and
            // depth 4, t is 0.5 and the height is 0.75 * 8 = 6. The width must not be zero.
            height.At(x, y) = (1.0f - (1.0f - t) * (1.0f - t)) * bevel.width;
        }
    float ll = std::sqrt(bevel.lx * bevel.lx + bevel.ly * bevel.ly + bevel.lz * bevel.lz);
    float lx = bevel.lx / ll, ly = bevel.ly / ll, lz = bevel.lz / ll;
    // Half vector between the light and a viewer looking straight down z, used for the highlight.
    float hx = lx, hy = ly, hz = lz + 1.0f;
    float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= hl, hy /= hl, hz /= hl;
    // A flat surface has normal (0, 0, 1), whose highlight is this value; subtracting it below
    // leaves the plateau without gloss.
    float glossFlat = std::pow(hz, bevel.shininess);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float k = shape.At(x, y);
            if (k <= 0) continue;
            float gx = (height.Get(x + 1, y) - height.Get(x - 1, y)) * 0.5f;
            float gy = (height.Get(x, y + 1) - height.Get(x, y - 1)) * 0.5f;
            // Outside pixels read 0 height, which would tilt the edge row outward; clamp.
            if (x == 0 || x == w - 1) gx = 0;
            if (y == 0 || y == h - 1) gy = 0;
            float nx = -gx, ny = -gy, nz = 1.0f;
            float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
            nx /= nl, ny /= nl, nz /= nl;
            // Subtracting lz makes flat areas come out at 0, so they keep the base colour and only
            // slopes change.
            float diffuse = (nx * lx + ny * ly + nz * lz) - lz;
            float gloss = std::max(0.0f, std::pow(std::max(0.0f, nx * hx + ny * hy + nz * hz), bevel.shininess) - glossFlat);
            Rgba col = base({float(x) + 0.5f, float(y) + 0.5f});
            col = Lighten(col, std::clamp(diffuse * bevel.strength * 2.0f, -0.9f, 0.9f));
            col = Lighten(col, Clamp01(gloss * bevel.gloss));
            c.Blend(x, y, col, k);
        }
}

// The shader copies its stops, so it may outlive this call. Points beyond the stops take the end
// colours; y0 and y1 must differ.
Shader VerticalGradient(float y0, Rgba c0, float y1, Rgba c1) {
    return [=](Vec2 p) { return Mix(c0, c1, Clamp01((p.y - y0) / (y1 - y0))); };
}

// Needs y0 < ym < y1; both halves give cm at ym, so there is no step at the join.
Shader VerticalGradient3(float y0, Rgba c0, float ym, Rgba cm, float y1, Rgba c1) {
    return [=](Vec2 p) {
        if (p.y < ym) return Mix(c0, cm, Clamp01((p.y - y0) / (ym - y0)));
        return Mix(cm, c1, Clamp01((p.y - ym) / (y1 - ym)));
    };
}
