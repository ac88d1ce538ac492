#include "items/BurstEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/time/Ease.h"
#include "platform/time/TweenEngine.h"

namespace {

/// Seconds within which the end of a motion counts as reached, as for tweens: float frame
/// deltas do not sum exactly.
constexpr double EPSILON = 1e-6;

/// Depth of the pieces and of the spark in front of the glow, and their sorting orders.
constexpr float PIECE_Z = -0.01f, SPARK_Z = -0.02f;
constexpr int GLOW_ORDER = 0, PIECE_ORDER = 1, SPARK_ORDER = 2;

/// A stretch of the burst's timeline and its ease.
struct Motion {
    double delay, seconds;
    Ease ease;
    Motion(float length, Ease e, float wait = 0) : delay(std::max(0.0f, wait)), seconds(std::max(0.0f, length)), ease(e) {}
    double Total() const { return delay + seconds; }
};

/// Eased progress of `m` at `elapsed` seconds: what a tween of the same delay, length and ease,
/// made with the burst, would have reached (0 before its delay ends, exactly 1 at its end).
double Eased(const Motion& m, double elapsed) {
    const double total = m.Total();
    double p = std::min(elapsed, total);
    if (total - p <= EPSILON) p = total;
    if (p + EPSILON < m.delay) return 0;
    double progress = 1;
    if (m.seconds > 0) {
        double cycles = std::max(p - m.delay, 0.0) / m.seconds;
        if (cycles < 0.5) {
            if (cycles * m.seconds <= EPSILON) cycles = 0;
        } else if (cycles < 1.5 && std::fabs(cycles - 1) * m.seconds <= EPSILON) {
            cycles = 1;
        }
        progress = std::min(cycles, 1.0);
    }
    return Evaluate(m.ease, static_cast<float>(progress));
}

/// `from` at 0, `to` at 1 (exactly, bit for bit), in between along `eased`.
float Mix(float from, float to, double eased) { return static_cast<float>(from * (1 - eased) + to * eased); }

}  // namespace

void BurstEffect::Awake() {
    const size_t n = static_cast<size_t>(std::max(0, pieceCount));
    parts.clear();
    flights.clear();
    parts.reserve(n + 2);
    flights.reserve(n);
    parts.push_back({glowSprite, {0, 0, 0}, 0, Vec3::One() * glowFrom, Color::White(), GLOW_ORDER});
    for (size_t k = 0; k < n; ++k) {
        // Evenly around the circle, each one turned and pushed a little at random.
        const float angle = (static_cast<float>(k) + Random::Range(-0.3f, 0.3f)) * 2 * Mathf::PI / static_cast<float>(n);
        const float distance = reach * Random::Range(0.75f, 1.15f);
        const Vec3 start{0, 0, PIECE_Z};
        const Vec3 end = start + Vec3{std::cos(angle) * distance, std::sin(angle) * distance, 0};
        const float turn = Random::Range(0.0f, 360.0f);
        flights.push_back({start, end, turn, turn + Random::Range(-240.0f, 240.0f)});
        parts.push_back({pieceSprite, start, turn, Vec3::One(), Color::White(), PIECE_ORDER});
    }
    if (sparkSprite) parts.push_back({sparkSprite, {0, 0, SPARK_Z}, 0, Vec3::One() * sparkFrom, Color::White(), SPARK_ORDER});
    Pose();
    // Tweens made now would take their first step with the engine's next one: so does the burst.
    TweenEngine::DelayedCall(0, [this] { Begin(); }, false)->SetTarget(this);
}

void BurstEffect::Begin() {
    running = true;
    elapsed = std::max(0.0f, Time::deltaTime());
    Pose();
}

void BurstEffect::Update() {
    if (!running || finished) return;
    elapsed += std::max(0.0f, Time::deltaTime());
    Pose();
}

void BurstEffect::Pose() {
    const Motion glowGrow(glowSeconds, Ease::OutQuad), glowFade(glowSeconds, Ease::InQuad);
    const Motion fly(pieceSeconds, Ease::OutCubic), turn(pieceSeconds, Ease::OutQuad);
    const Motion shrink(pieceSeconds, Ease::InQuad), fade(pieceSeconds * 0.6f, Ease::OutQuad, pieceSeconds * 0.4f);
    const Motion sparkShrink(sparkSeconds, Ease::InQuad), sparkFade(sparkSeconds, Ease::OutQuad);

    Part& glow = parts[0];
    glow.localScale = Vec3::One() * Mix(glowFrom, glowTo, Eased(glowGrow, elapsed));
    glow.color.a = Mix(1, 0, Eased(glowFade, elapsed));

    const double flown = Eased(fly, elapsed), turned = Eased(turn, elapsed);
    const float scale = Mix(1, 0.5f, Eased(shrink, elapsed)), alpha = Mix(1, 0, Eased(fade, elapsed));
    for (size_t k = 0; k < flights.size(); ++k) {
        const Flight& f = flights[k];
        Part& piece = parts[k + 1];
        piece.localPosition = {Mix(f.from.x, f.to.x, flown), Mix(f.from.y, f.to.y, flown), Mix(f.from.z, f.to.z, flown)};
        piece.localRotation = Mix(f.turnFrom, f.turnTo, turned);
        piece.localScale = Vec3::One() * scale;
        piece.color.a = alpha;
    }
    double longest = std::max({glowGrow.Total(), fly.Total(), fade.Total()});
    if (sparkSprite) {
        Part& spark = parts.back();
        spark.localScale = Vec3::One() * Mix(sparkFrom, sparkTo, Eased(sparkShrink, elapsed));
        spark.color.a = Mix(1, 0, Eased(sparkFade, elapsed));
        longest = std::max(longest, sparkShrink.Total());
    }
    finished = longest - std::min(elapsed, longest) <= EPSILON;
}
