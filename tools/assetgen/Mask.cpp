/*
 * Filters and measures coverage images using one-dimensional passes over rows and columns. Blur
 * repeats a sliding box sum, while Distance runs an exact squared distance transform down the
 * columns and then along the rows. Dilate thresholds that distance field to grow a shape with a
 * soft edge. Results keep the size of their input, so callers must leave room for anything that
 * spreads.
 */
#include "Mask.h"

#include <algorithm>
#include <cmath>
#include <limits>

float Mask::Sample(float x, float y) const {
    // Moves pixel centres onto whole numbers: x = 2.5 reads pixel 2 alone. Neighbours outside
    // count as 0, so samples fade out at the border.
    float fx = x - 0.5f, fy = y - 0.5f;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - float(x0), ty = fy - float(y0);
    float a = Get(x0, y0), b = Get(x0 + 1, y0), c = Get(x0, y0 + 1), d = Get(x0 + 1, y0 + 1);
    return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

namespace {

// One box pass of half-width r along a line of n samples spaced by `stride`, zero outside.
void BoxLine(const float* src, float* dst, int n, int stride, int r) {
    // Keeps a running sum, so the cost per sample does not grow with r. src and dst must be
    // different buffers, because samples already passed are read again when they leave the window.
    float sum = 0;
    float norm = 1.0f / float(2 * r + 1);
    for (int i = -r; i <= r; ++i)
        if (i >= 0 && i < n) sum += src[size_t(i) * size_t(stride)];
    for (int i = 0; i < n; ++i) {
        dst[size_t(i) * size_t(stride)] = sum * norm;
        // For i = 3 and r = 2 the window 1..5 becomes 2..6: sample 6 enters and 1 leaves.
        int add = i + r + 1, sub = i - r;
        if (add < n) sum += src[size_t(add) * size_t(stride)];
        if (sub >= 0) sum -= src[size_t(sub) * size_t(stride)];
    }
}

// Felzenszwalb–Huttenlocher 1-D squared distance transform of f (n samples).
void Edt1d(const float* f, float* d, int n, std::vector<int>& v, std::vector<float>& z) {
    // Builds the lower envelope of parabolas rooted at each sample. v[k] is the root of the k-th
    // one and z[k]..z[k + 1] the span where it is lowest, so z needs n + 1 entries.
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<float>::infinity();
    z[1] = std::numeric_limits<float>::infinity();
    for (int q = 1; q < n; ++q) {
        float s;
        for (;;) {
            int p = v[size_t(k)];
            // Where parabolas p and q cross: with equal heights at 0 and 3 this is 9 / 6 = 1.5,
            // the midpoint. If that lies at or before the start of p's span, p is hidden and
            // dropped.
            s = ((f[q] + float(q) * float(q)) - (f[p] + float(p) * float(p))) / float(2 * q - 2 * p);
            if (s <= z[size_t(k)] && k > 0) --k;
            else break;
        }
        if (s <= z[size_t(k)]) {  // k == 0 and the new parabola wins everywhere
            v[0] = q;
            z[0] = -std::numeric_limits<float>::infinity();
            z[1] = std::numeric_limits<float>::infinity();
            k = 0;
            continue;
        }
        ++k;
        v[size_t(k)] = q;
        z[size_t(k)] = s;
        z[size_t(k) + 1] = std::numeric_limits<float>::infinity();
    }
    // k only moves forward, so this sweep is linear; the infinity after the last span stops it.
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[size_t(k) + 1] < float(q)) ++k;
        int p = v[size_t(k)];
        d[q] = (float(q) - float(p)) * (float(q) - float(p)) + f[p];
    }
}

}  // namespace

Mask Blur(const Mask& m, float radius) {
    if (radius < 0.5f) return m;
    // Three boxes of width w approximate a Gaussian of sigma ≈ radius / 2.
    int r = std::max(1, int(std::lround(radius * 0.5f)));
    int w = m.Width(), h = m.Height();
    Mask a = m, b(w, h);
    for (int pass = 0; pass < 3; ++pass) {
        // Rows go from a to b and columns back from b to a, so each pass ends with its result in
        // a.
        for (int y = 0; y < h; ++y) BoxLine(&a.At(0, y), &b.At(0, y), w, 1, r);
        for (int x = 0; x < w; ++x) BoxLine(&b.At(x, 0), &a.At(x, 0), h, w, r);
    }
    return a;
}

Mask Distance(const Mask& m, bool inside) {
    int w = m.Width(), h = m.Height();
    // Finite on purpose: subtracting two infinities in Edt1d would give NaN. If no pixel lies on
    // the far side, distances come out near 1e6.
    const float big = 1e12f;
    Mask sq(w, h);
    // Seeds are the pixels on the far side of the edge; their sub-pixel offset is folded in
    // below through the coverage value.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool in = m.At(x, y) >= 0.5f;
            sq.At(x, y) = (in == inside) ? big : 0.0f;
        }
    int n = std::max(w, h);
    std::vector<float> f(size_t(n) + 1), d(size_t(n) + 1), z(size_t(n) + 2);
    std::vector<int> v(size_t(n) + 1);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) f[size_t(y)] = sq.At(x, y);
        Edt1d(f.data(), d.data(), h, v, z);
        for (int y = 0; y < h; ++y) sq.At(x, y) = d[size_t(y)];
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) f[size_t(x)] = sq.At(x, y);
        Edt1d(f.data(), d.data(), w, v, z);
        for (int x = 0; x < w; ++x) sq.At(x, y) = d[size_t(x)];
    }
    Mask out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float c = m.At(x, y);
            float dist = std::sqrt(sq.At(x, y));
            // Centre-to-centre distance, corrected by the coverage so the field runs smoothly
            // through anti-aliased edge pixels (an edge pixel of coverage 0.5 sits at 0).
            float adj = inside ? dist - 1.5f + c : dist - 0.5f - c;
            // A solid pixel right beside the outside has dist 1 and c 1, giving 0.5.
            out.At(x, y) = dist > 0 ? std::max(0.0f, adj) : 0.0f;
        }
    return out;
}

Mask Dilate(const Mask& m, float radius) {
    Mask d = Distance(m, false);
    Mask out(m.Width(), m.Height());
    for (int y = 0; y < m.Height(); ++y)
        for (int x = 0; x < m.Width(); ++x) {
            float c = m.At(x, y);
            // Ramps over one pixel: for radius 3, distance 2.5 gives 1, 3 gives 0.5 and 3.5 gives
            // 0.
            float o = std::clamp(radius + 0.5f - d.At(x, y), 0.0f, 1.0f);
            out.At(x, y) = std::max(c, d.At(x, y) > 0 ? o : 1.0f);
        }
    return out;
}

Mask Shift(const Mask& m, int dx, int dy) {
    Mask out(m.Width(), m.Height());
    for (int y = 0; y < m.Height(); ++y)
        for (int x = 0; x < m.Width(); ++x) out.At(x, y) = m.Get(x - dx, y - dy);
    return out;
}

Mask Max(const Mask& a, const Mask& b) {
    Mask out = a;
    // Both masks must have the same size, as b is indexed by a's length.
    for (size_t i = 0; i < out.Data().size(); ++i) out.Data()[i] = std::max(out.Data()[i], b.Data()[i]);
    return out;
}
