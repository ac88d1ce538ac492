/*
 * Maps linear progress to eased progress with one stateless function, settling both ends before
 * any formula runs.
 */
#include "platform/anim/Curve.h"

#include <cmath>

#include "platform/core/Math.h"

namespace Curves {

float Apply(Curve curve, float u) {
    if (!(u > 0)) return 0;  // also catches NaN
    // Stepped depends on this line for its jump to 1.
    if (u >= 1) return 1;
    constexpr float BACK = 1.70158f;  // about a 10 % overshoot
    switch (curve) {
        case Curve::Linear: return u;
        case Curve::Stepped: return 0;
        case Curve::InSine: return 1 - std::cos(u * Mathf::PI / 2);
        case Curve::OutSine: return std::sin(u * Mathf::PI / 2);
        case Curve::InOutSine: return (1 - std::cos(u * Mathf::PI)) / 2;
        case Curve::InQuad: return u * u;
        case Curve::OutQuad: return u * (2 - u);
        // Two mirrored halves meeting at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
        case Curve::InOutQuad: return u < 0.5f ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u);
        case Curve::OutCubic: {
            const float v = 1 - u;
            return 1 - v * v * v;
        }
        // Negative until u reaches about 0.63, which makes the pull back.
        case Curve::InBack: return u * u * ((BACK + 1) * u - BACK);
        case Curve::OutBack: {
            const float v = u - 1;
            return 1 + v * v * ((BACK + 1) * v + BACK);
        }
    }
    return u;
}

}  // namespace Curves
