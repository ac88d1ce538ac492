#pragma once
#include <cstdint>

/// Easing curves: how a tween's progress in time (0..1) maps to its progress in value.
/// Penner's formulas; back overshoots with 1.70158, elastic swings with a period of 0.3 of the
/// duration (0.45 for in-out, as usual). Tweens ease with OutQuad unless told otherwise.
enum class Ease : std::uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

/// Number of eases; Ease values run from 0 to EASE_COUNT - 1.
constexpr int EASE_COUNT = static_cast<int>(Ease::InOutBounce) + 1;

/// Eased progress for time progress `t`, clamped to [0, 1]: exactly 0 at 0 and 1 at 1.
/// Back and elastic eases leave [0, 1] in between.
float Evaluate(Ease ease, float t);
