#pragma once
// Straight-alpha colours and the small scalar helpers every drawing file uses.

#include <algorithm>
#include <cmath>
#include <cstdint>

/// A straight (not premultiplied) colour, every channel 0..1, sRGB values blended as they are.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
/// Hermite step from 0 at `e0` to 1 at `e1` (either order).
inline float Smoothstep(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

/// Colour from 0xRRGGBB.
inline Rgba Hex(uint32_t rgb, float a = 1.0f) {
    return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
            float(rgb & 0xff) / 255.0f, a};
}
inline Rgba Mix(Rgba x, Rgba y, float t) {
    return {Lerp(x.r, y.r, t), Lerp(x.g, y.g, t), Lerp(x.b, y.b, t), Lerp(x.a, y.a, t)};
}
/// Moves the colour toward white by `t` (negative `t` moves it toward black).
inline Rgba Lighten(Rgba c, float t) {
    if (t < 0) return {c.r * (1 + t), c.g * (1 + t), c.b * (1 + t), c.a};
    return {Lerp(c.r, 1, t), Lerp(c.g, 1, t), Lerp(c.b, 1, t), c.a};
}
inline Rgba Darken(Rgba c, float t) { return Lighten(c, -t); }
inline Rgba WithAlpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }
inline float Luma(Rgba c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
/// Grey of the same luma mixed back in by `t` (0 = unchanged, 1 = grey).
inline Rgba Desaturate(Rgba c, float t) {
    float l = Luma(c);
    return {Lerp(c.r, l, t), Lerp(c.g, l, t), Lerp(c.b, l, t), c.a};
}
/// Straight-alpha "over": `top` drawn on `bottom`.
inline Rgba Over(Rgba top, Rgba bottom) {
    float a = top.a + bottom.a * (1 - top.a);
    if (a <= 1e-6f) return {0, 0, 0, 0};
    float kb = bottom.a * (1 - top.a);
    return {(top.r * top.a + bottom.r * kb) / a, (top.g * top.a + bottom.g * kb) / a,
            (top.b * top.a + bottom.b * kb) / a, a};
}
