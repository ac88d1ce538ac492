#pragma once
// Signed distance functions in pixels (negative inside) and the ways to combine them.

#include <cmath>
#include <vector>

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Length(Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); }
/// `p` turned by `angle` radians about `c` (clockwise on screen, y down).
inline Vec2 RotateAbout(Vec2 p, Vec2 c, float angle) {
    float s = std::sin(angle), co = std::cos(angle);
    Vec2 d = p - c;
    return {c.x + d.x * co - d.y * s, c.y + d.x * s + d.y * co};
}
/// Point on a circle of radius r about c at angle a (0 = right, growing clockwise on screen).
inline Vec2 Polar(Vec2 c, float r, float a) { return {c.x + r * std::cos(a), c.y + r * std::sin(a)}; }

constexpr float PI = 3.14159265358979f;

float SdCircle(Vec2 p, Vec2 c, float r);
/// Box centred at c with half extents (hw, hh) and corner radius r.
float SdRoundBox(Vec2 p, Vec2 c, float hw, float hh, float r);
/// Distance to the segment a–b (subtract a radius for a capsule).
float SdSegment(Vec2 p, Vec2 a, Vec2 b);
/// Any simple polygon, either winding.
float SdPolygon(Vec2 p, const std::vector<Vec2>& v);
/// Ellipse (approximate, good near the edge).
float SdEllipse(Vec2 p, Vec2 c, float rx, float ry);
/// Ring of centre radius r and half thickness t, limited to the arc of half-angle `half`
/// around direction `dir` (radians); half ≥ π gives the full ring.
float SdArc(Vec2 p, Vec2 c, float r, float t, float dir, float half);
/// Quadratic Bézier stroke distance (sampled), for fuses, curls and cracks.
float SdBezier(Vec2 p, Vec2 a, Vec2 b, Vec2 c);

/// Corner points of an n-pointed star.
std::vector<Vec2> StarPoints(Vec2 c, float rOuter, float rInner, int n, float rotation);
/// Corners of a regular polygon.
std::vector<Vec2> RegularPolygon(Vec2 c, float r, int n, float rotation);

inline float Union(float a, float b) { return std::fmin(a, b); }
inline float Intersect(float a, float b) { return std::fmax(a, b); }
inline float Subtract(float a, float b) { return std::fmax(a, -b); }
