#pragma once
// An RGBA float image that sprites are painted into and then written as a PNG.

#include <string>
#include <vector>

#include "Color.h"
#include "Mask.h"

/// Width × height pixels, y down, stored premultiplied so that blending and resampling are
/// simple; read and written as straight alpha.
class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return w; }
    int Height() const { return h; }

    /// Straight-alpha colour of pixel (x, y); transparent outside.
    Rgba Get(int x, int y) const;
    /// Source-over blend of a straight colour at pixel (x, y), its alpha scaled by `coverage`.
    void Blend(int x, int y, Rgba c, float coverage = 1.0f);
    /// Source-over blend of a premultiplied colour.
    void BlendPremultiplied(int x, int y, const float pm[4]);
    /// Bilinear premultiplied sample at a continuous point (pixel centres at +0.5).
    void Sample(float x, float y, float out[4]) const;

    /// Draws `src` with its top-left corner at (dx, dy), whole pixels.
    void Draw(const Canvas& src, int dx, int dy, float opacity = 1.0f);
    /// Draws `src` centred at (cx, cy), scaled and turned by `angle` radians (clockwise on screen).
    void DrawTransformed(const Canvas& src, float cx, float cy, float scale, float angle,
                         float opacity = 1.0f);
    /// The alpha channel as a mask.
    Mask Alpha() const;

    /// Writes an 8-bit straight-alpha RGBA PNG. Returns false on an I/O error.
    bool SavePng(const std::string& path) const;

private:
    int w, h;
    std::vector<float> px;  // premultiplied r, g, b, a
};
