#pragma once
// Turning shapes into pixels: anti-aliased coverage, fills, shadows, glows and bevels.

#include <functional>

#include "Canvas.h"
#include "Mask.h"
#include "Shapes.h"

/// A signed distance in pixels at a point, negative inside.
using Field = std::function<float(Vec2)>;
/// A straight colour (with alpha) at a point.
using Shader = std::function<Rgba(Vec2)>;

/// Coverage of the shape per pixel. Pixels near the edge are supersampled on a 4×4 grid, so
/// edges are anti-aliased even for fields that are only roughly Euclidean.
Mask Coverage(int w, int h, const Field& sdf);
/// Paints `shader` through the mask.
void Fill(Canvas& c, const Mask& m, const Shader& shader);
void Fill(Canvas& c, const Mask& m, Rgba color);
/// Evaluates a full composite colour at ss × ss points per pixel and blends the average over
/// the canvas: the supersampled path for art whose inner detail has hard seams (gem facets).
/// `skip`, if given, names pixels to leave untouched (a cheap test that spares large flat areas).
void Shade(Canvas& c, const std::function<Rgba(Vec2)>& fn, int ss,
           const std::function<bool(int x, int y)>& skip = nullptr);

/// A blurred, offset copy of the shape under it.
void DropShadow(Canvas& c, const Mask& shape, float dx, float dy, float blur, Rgba color);
/// A soft halo around the shape (and under it).
void Glow(Canvas& c, const Mask& shape, float radius, Rgba color);

/// How `Emboss` lights a raised shape.
struct Bevel {
    /// Pixels from the edge over which the surface rises to its plateau.
    float width = 8.0f;
    /// How strongly slopes facing the light brighten and slopes facing away darken.
    float strength = 0.5f;
    /// Peak of the glossy highlight on slopes that face the light.
    float gloss = 0.6f;
    /// Tightness of the highlight.
    float shininess = 20.0f;
    /// Light direction (x right, y down, z toward the viewer); normalised on use.
    float lx = -0.45f, ly = -0.75f, lz = 0.55f;
};
/// Fills the shape with `base`, lit as a bevelled, raised surface.
void Emboss(Canvas& c, const Mask& shape, const Shader& base, const Bevel& bevel);

/// Vertical two-stop gradient between rows y0 and y1.
Shader VerticalGradient(float y0, Rgba c0, float y1, Rgba c1);
/// Vertical three-stop gradient.
Shader VerticalGradient3(float y0, Rgba c0, float ym, Rgba cm, float y1, Rgba c1);
