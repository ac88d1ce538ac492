/*
 * Builds glyph masks by joining signed distances, negative inside a shape, and converting the
 * result to coverage; lengths are fractions of `r`, so the glyphs scale with it.
 */
#include "Symbols.h"

#include <cmath>

#include "Paint.h"

Mask BombGlyph(int size, float r) {
    float c = float(size) * 0.5f;
    // The body sits down and left of centre, balancing the cap: size 100 and `r` 30 put it at
    // (47.6, 53.6).
    Vec2 body{c - r * 0.08f, c + r * 0.12f};
    Vec2 capDir{0.7071f, -0.7071f};
    Vec2 cap = body + capDir * (r * 0.95f);
    return Coverage(size, size, [=](Vec2 p) {
        float d = SdCircle(p, body, r);
        // Cap: a short box turned 45° on the upper right of the body.
        Vec2 q = RotateAbout(p, cap, PI / 4);
        d = Union(d, SdRoundBox(q, cap, r * 0.26f, r * 0.2f, r * 0.06f));
        Vec2 f0 = cap + capDir * (r * 0.15f);
        d = Union(d, SdBezier(p, f0, f0 + Vec2{r * 0.35f, -r * 0.25f}, f0 + Vec2{r * 0.55f, r * 0.05f}) - r * 0.08f);
        return d;
    });
}

Mask ClockGlyph(int size, float r) {
    float c = float(size) * 0.5f;
    Vec2 ctr{c, c + r * 0.1f};
    return Coverage(size, size, [=](Vec2 p) {
        // A half-aperture of PI closes the arc into a ring, and 0.86 + 0.14 puts its outer edge at
        // `r`.
        float d = SdArc(p, ctr, r * 0.86f, r * 0.14f, 0, PI);
        d = Union(d, SdRoundBox(p, ctr - Vec2{0, r * 1.12f}, r * 0.2f, r * 0.12f, r * 0.05f));
        d = Union(d, SdSegment(p, ctr, ctr - Vec2{0, r * 0.55f}) - r * 0.09f);
        d = Union(d, SdSegment(p, ctr, ctr + Vec2{r * 0.42f, r * 0.12f}) - r * 0.09f);
        d = Union(d, SdCircle(p, ctr, r * 0.13f));
        return d;
    });
}
