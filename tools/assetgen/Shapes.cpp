/*
 * Distances are computed per point, in pixels, with the sign telling inside from outside. Segments
 * and Bézier curves are the exception: they have no interior, so their result is never negative
 * and the caller subtracts a stroke radius. The point builders start straight up at rotation 0 and
 * produce corner lists that `SdPolygon` can take.
 */
#include "Shapes.h"

#include <algorithm>

float SdCircle(Vec2 p, Vec2 c, float r) { return Length(p - c) - r; }

// Measures against the box shrunk by r, then subtracts r to round the corners. At the centre of a
// box with hw = hh = 10 and r = 2, this gives -8 - 2 = -10.
float SdRoundBox(Vec2 p, Vec2 c, float hw, float hh, float r) {
    float qx = std::fabs(p.x - c.x) - hw + r, qy = std::fabs(p.y - c.y) - hh + r;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float SdSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 pa = p - a, ba = b - a;
    float l2 = Dot(ba, ba);
    // When both ends coincide, h stays 0 and the result is the distance to that point.
    float h = l2 > 0 ? std::clamp(Dot(pa, ba) / l2, 0.0f, 1.0f) : 0.0f;
    return Length(pa - ba * h);
}

// Needs at least one point. Squared distances are compared so that one root at the end is enough.
float SdPolygon(Vec2 p, const std::vector<Vec2>& v) {
    size_t n = v.size();
    float d = Dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        Vec2 e = v[j] - v[i], w = p - v[i];
        float l2 = Dot(e, e);
        float t = l2 > 0 ? std::clamp(Dot(w, e) / l2, 0.0f, 1.0f) : 0.0f;
        Vec2 b = w - e * t;
        d = std::min(d, Dot(b, b));
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        // Each edge crossed by a ray from p flips the sign. The half-open y tests count a shared
        // corner once, and the two cases cover rising and falling edges, so winding does not
        // matter.
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float SdEllipse(Vec2 p, Vec2 c, float rx, float ry) {
    float dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
    float k = std::sqrt(dx * dx + dy * dy);
    // First-order correction by the gradient length keeps the field close to Euclidean.
    float gx = dx / rx, gy = dy / ry;
    float g = std::sqrt(gx * gx + gy * gy);
    // The gradient vanishes at the centre, where the division below would fail.
    if (g < 1e-6f) return -std::min(rx, ry);
    return (k - 1.0f) * k / g;
}

float SdArc(Vec2 p, Vec2 c, float r, float t, float dir, float half) {
    Vec2 d = p - c;
    float ring = std::fabs(Length(d) - r) - t;
    if (half >= PI) return ring;
    // The difference is wrapped so an arc may span the ±π seam: angle -3 with dir 3 gives -6,
    // which becomes about 0.28.
    float a = std::atan2(d.y, d.x) - dir;
    while (a > PI) a -= 2 * PI;
    while (a < -PI) a += 2 * PI;
    if (std::fabs(a) <= half) return ring;
    // Past the end of the arc: distance to the nearer round cap.
    Vec2 e1 = Polar(c, r, dir + half), e2 = Polar(c, r, dir - half);
    return std::min(Length(p - e1), Length(p - e2)) - t;
}

float SdBezier(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const int steps = 24;
    float best = 1e9f;
    Vec2 prev = a;
    for (int i = 1; i <= steps; ++i) {
        float t = float(i) / float(steps), u = 1 - t;
        Vec2 q = a * (u * u) + b * (2 * u * t) + c * (t * t);
        best = std::min(best, SdSegment(p, prev, q));
        prev = q;
    }
    return best;
}

std::vector<Vec2> StarPoints(Vec2 c, float rOuter, float rInner, int n, float rotation) {
    std::vector<Vec2> v;
    for (int i = 0; i < 2 * n; ++i) {
        // Even corners are outer and odd ones inner; for n = 5 they lie 36° apart.
        float a = rotation - PI / 2 + float(i) * PI / float(n);
        v.push_back(Polar(c, (i % 2 == 0) ? rOuter : rInner, a));
    }
    return v;
}

std::vector<Vec2> RegularPolygon(Vec2 c, float r, int n, float rotation) {
    std::vector<Vec2> v;
    for (int i = 0; i < n; ++i) v.push_back(Polar(c, r, rotation - PI / 2 + 2 * PI * float(i) / float(n)));
    return v;
}
