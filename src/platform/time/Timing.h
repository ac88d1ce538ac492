#pragma once
#include <algorithm>
#include <cmath>

/// The clock rules of the tween engine, for anything that must move exactly as a tween would.
namespace Timing {
/// Seconds within which an end counts as reached: float frame deltas do not sum exactly.
constexpr double EPSILON = 1e-6;

/// A position on a timeline of `total` seconds: clamped to it, and snapped to its end within EPSILON.
inline double Clamp(double seconds, double total) {
    double p = std::clamp(seconds, 0.0, total);
    if (total - p <= EPSILON) p = total;
    return p;
}

/// How far (0..1) one loop of `duration` (> 0) seconds has come `local` seconds after it began,
/// snapped to 0 and to 1 within EPSILON.
inline double OneLoopProgress(double local, double duration) {
    double cycles = std::max(local, 0.0) / duration;
    if (cycles < 0.5) {
        if (cycles * duration <= EPSILON) cycles = 0;
    } else if (cycles < 1.5 && std::fabs(cycles - 1) * duration <= EPSILON) {
        cycles = 1;
    }
    return std::min(cycles, 1.0);
}
}  // namespace Timing
