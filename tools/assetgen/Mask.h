#pragma once
// A single-channel float image: shape coverage, distance fields, blurred glows.

#include <cstddef>
#include <vector>

/// Width × height floats, row-major, y down. Reads outside the image give 0.
class Mask {
public:
    Mask() = default;
    Mask(int width, int height, float fill = 0.0f)
        : w(width), h(height), v(std::size_t(width) * std::size_t(height), fill) {}

    int Width() const { return w; }
    int Height() const { return h; }
    float& At(int x, int y) { return v[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
    float At(int x, int y) const { return v[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
    /// Value at pixel (x, y), 0 outside.
    float Get(int x, int y) const { return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : At(x, y); }
    /// Bilinear sample at a continuous point (pixel centres at +0.5).
    float Sample(float x, float y) const;
    std::vector<float>& Data() { return v; }
    const std::vector<float>& Data() const { return v; }

private:
    int w = 0, h = 0;
    std::vector<float> v;
};

/// Gaussian-like blur (three box passes) of the given radius in pixels.
Mask Blur(const Mask& m, float radius);
/// Euclidean distance in pixels from each pixel to the nearest pixel on the other side of
/// the 0.5 coverage edge: inside pixels get their depth, outside pixels 0 (`inside` true),
/// or outside pixels their distance to the shape, inside pixels 0 (`inside` false).
Mask Distance(const Mask& m, bool inside);
/// Coverage of the shape grown by `radius` pixels (an outline / stroke base).
Mask Dilate(const Mask& m, float radius);
/// The mask moved by whole pixels.
Mask Shift(const Mask& m, int dx, int dy);
/// Pointwise max(a, b).
Mask Max(const Mask& a, const Mask& b);
