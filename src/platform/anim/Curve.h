#pragma once

/// How a keyframe is reached from the key before it. Kept local to the animation runtime so
/// that rig data does not depend on the tween engine.
enum class Curve {
    Linear,     ///< Straight interpolation.
    Stepped,    ///< Holds the previous value, jumps to this one at this key's time.
    InSine,     ///< Slow start, quarter sine.
    OutSine,    ///< Slow end, quarter sine.
    InOutSine,  ///< Slow at both ends, half sine (a bob between two extremes).
    InQuad,     ///< Accelerating.
    OutQuad,    ///< Decelerating.
    InOutQuad,  ///< Accelerating then decelerating.
    OutCubic,   ///< Strongly decelerating.
    InBack,     ///< Pulls back a little before leaving.
    OutBack,    ///< Overshoots a little, then settles.
};

namespace Curves {
/// Shaped progress for linear progress `u` in [0, 1]; 0 at 0 and 1 at 1 (Back curves leave [0, 1] in between).
float Apply(Curve curve, float u);
}  // namespace Curves
