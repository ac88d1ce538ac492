/*
 * Shrinks in two passes, since the mean over a rectangle splits into a horizontal and a vertical
 * one. Spans gives the source pixels and weights along one axis; the first pass shrinks each row,
 * the second combines those rows, divides the colour by alpha again and only then rounds to bytes.
 */
#include "platform/render/Downscale.h"

#include <algorithm>
#include <cmath>

namespace {
/// For each output index, the input indices it covers and how much of each (weights sum to 1).
struct Span {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Span> Spans(int from, int to) {
    std::vector<Span> spans(static_cast<size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int o = 0; o < to; ++o) {
        // From 5 inputs to 2 outputs the step is 2.5: output 0 takes inputs 0 to 2 with weights
        // 0.4, 0.4, 0.2, and output 1 starts at input 2 with 0.2, 0.4, 0.4.
        const double a = o * step, b = (o + 1) * step;
        Span& s = spans[static_cast<size_t>(o)];
        s.first = static_cast<int>(std::floor(a));
        for (int i = s.first; i < from && i < b; ++i)
            s.weights.push_back(static_cast<float>((std::min<double>(b, i + 1) - std::max<double>(a, i)) / step));
    }
    return spans;
}
}  // namespace

std::vector<std::uint8_t> Downscale(const std::vector<std::uint8_t>& rgba, int sw, int sh, int dw, int dh) {
    // A size above the source is cut back to it, so the result can be smaller than asked; sw and
    // sh must be at least 1.
    dw = std::clamp(dw, 1, sw);
    dh = std::clamp(dh, 1, sh);
    const std::vector<Span> xs = Spans(sw, dw), ys = Spans(sh, dh);
    // Rows first, in premultiplied floats; then columns.
    std::vector<float> rows(static_cast<size_t>(dw) * sh * 4);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < dw; ++x) {
            float acc[4] = {0, 0, 0, 0};
            const Span& s = xs[static_cast<size_t>(x)];
            for (size_t k = 0; k < s.weights.size(); ++k) {
                const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * sw + s.first + k) * 4];
                const float wa = s.weights[k] * p[3];
                acc[0] += wa * p[0], acc[1] += wa * p[1], acc[2] += wa * p[2], acc[3] += wa;
            }
            std::copy(acc, acc + 4, &rows[(static_cast<size_t>(y) * dw + x) * 4]);
        }
    std::vector<std::uint8_t> out(static_cast<size_t>(dw) * dh * 4);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            float acc[4] = {0, 0, 0, 0};
            const Span& s = ys[static_cast<size_t>(y)];
            for (size_t k = 0; k < s.weights.size(); ++k) {
                const float* p = &rows[((s.first + k) * static_cast<size_t>(dw) + x) * 4];
                for (int c = 0; c < 4; ++c) acc[c] += s.weights[k] * p[c];
            }
            std::uint8_t* o = &out[(static_cast<size_t>(y) * dw + x) * 4];
            const float alpha = acc[3];
            // Opaque red averaged equally with a transparent pixel gives 32512.5 over an alpha of
            // 127.5, so red stays 255; zero alpha skips the division.
            for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>(alpha > 0 ? std::lround(std::clamp(acc[c] / alpha, 0.0f, 255.0f)) : 0);
            o[3] = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0f, 255.0f)));
        }
    return out;
}
