/*
 * Maps a tween's progress in time to its progress in value. Evaluate settles both ends itself and
 * passes what lies strictly between 0 and 1 to Eased, which picks a formula by enum value. The
 * power and bounce families share helpers, and their in and out forms mirror each other. The work
 * is done in double and narrowed to float once at the end, and no state is kept between calls.
 */
#include "platform/time/Ease.h"

#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2 * PI;
/// Overshoot of the back eases (about 10 %).
constexpr double BACK = 1.70158;
/// The in-out back overshoots as much as the others over each half.
constexpr double BACK_IN_OUT = BACK * 1.525;
/// Elastic period as a fraction of the duration.
constexpr double ELASTIC_PERIOD = 0.3;
/// In-out elastic spreads its swings over both halves.
constexpr double ELASTIC_PERIOD_IN_OUT = ELASTIC_PERIOD * 1.5;

double Power(double x, int n) {
    double r = 1;
    for (int i = 0; i < n; ++i) r *= x;
    return r;
}

double InPower(double t, int n) { return Power(t, n); }
double OutPower(double t, int n) { return 1 - Power(1 - t, n); }
double InOutPower(double t, int n) {
    return t < 0.5 ? Power(2, n - 1) * Power(t, n) : 1 - Power(-2 * t + 2, n) / 2;
}

// Four parabolas of the same steepness, each shifted to its own centre and raised so that it
// touches 1 where the next begins. At t = 2 / D the second gives 7.5625 * (0.5 / 2.75)^2 + 0.75 =
// 0.25 + 0.75 = 1.
double OutBounce(double t) {
    constexpr double N = 7.5625;
    constexpr double D = 2.75;
    if (t < 1 / D) return N * t * t;
    if (t < 2 / D) {
        t -= 1.5 / D;
        return N * t * t + 0.75;
    }
    if (t < 2.5 / D) {
        t -= 2.25 / D;
        return N * t * t + 0.9375;
    }
    t -= 2.625 / D;
    return N * t * t + 0.984375;
}

double Eased(Ease ease, double t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * PI / 2);
        case Ease::OutSine: return std::sin(t * PI / 2);
        case Ease::InOutSine: return (1 - std::cos(PI * t)) / 2;
        case Ease::InQuad: return InPower(t, 2);
        case Ease::OutQuad: return OutPower(t, 2);
        case Ease::InOutQuad: return InOutPower(t, 2);
        case Ease::InCubic: return InPower(t, 3);
        case Ease::OutCubic: return OutPower(t, 3);
        case Ease::InOutCubic: return InOutPower(t, 3);
        case Ease::InQuart: return InPower(t, 4);
        case Ease::OutQuart: return OutPower(t, 4);
        case Ease::InOutQuart: return InOutPower(t, 4);
        case Ease::InQuint: return InPower(t, 5);
        case Ease::OutQuint: return OutPower(t, 5);
        case Ease::InOutQuint: return InOutPower(t, 5);
        // Gives 2^-10, not 0, as t nears 0, which is one reason Evaluate sets the ends itself.
        case Ease::InExpo: return std::exp2(10 * t - 10);
        case Ease::OutExpo: return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo: return t < 0.5 ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - Power(-2 * t + 2, 2)) + 1) / 2;
        case Ease::InBack: return t * t * ((BACK + 1) * t - BACK);
        case Ease::OutBack: {
            const double u = t - 1;
            return 1 + u * u * ((BACK + 1) * u + BACK);
        }
        case Ease::InOutBack: {
            const double u = 2 * t;
            if (u < 1) return u * u * ((BACK_IN_OUT + 1) * u - BACK_IN_OUT) / 2;
            const double v = u - 2;
            return (v * v * ((BACK_IN_OUT + 1) * v + BACK_IN_OUT) + 2) / 2;
        }
        case Ease::InElastic: {
            // A quarter period of shift puts the sine at -1 when t reaches 1, so the curve arrives
            // at 1.
            const double shift = ELASTIC_PERIOD / 4;
            return -std::exp2(10 * (t - 1)) * std::sin((t - 1 - shift) * TAU / ELASTIC_PERIOD);
        }
        case Ease::OutElastic: {
            const double shift = ELASTIC_PERIOD / 4;
            return std::exp2(-10 * t) * std::sin((t - shift) * TAU / ELASTIC_PERIOD) + 1;
        }
        case Ease::InOutElastic: {
            const double shift = ELASTIC_PERIOD_IN_OUT / 4;
            const double u = 2 * t - 1;
            const double wave = std::sin((u - shift) * TAU / ELASTIC_PERIOD_IN_OUT);
            return u < 0 ? -0.5 * std::exp2(10 * u) * wave : 0.5 * std::exp2(-10 * u) * wave + 1;
        }
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5 ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached for a value outside the enumerators, which then eases linearly.
    return t;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    if (!(t > 0.0f)) return 0.0f;  // NaN too
    // Returning the end itself keeps rounding in the formulas from leaving a tween just short of
    // its end value.
    if (t >= 1.0f) return 1.0f;
    return static_cast<float>(Eased(ease, t));
}
