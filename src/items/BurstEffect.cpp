#include "items/BurstEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/time/Ease.h"
#include "platform/time/Timing.h"
#include "platform/time/TweenEngine.h"

namespace {

/// Depth of the pieces and of the spark in front of the glow, and their sorting orders.
constexpr float PIECE_Z = -0.01f, SPARK_Z = -0.02f;
constexpr int GLOW_ORDER = 0, PIECE_ORDER = 1, SPARK_ORDER = 2;
/// The pieces fade over the last 60 % of their flight.
constexpr float FADE_WAIT = 0.4f, FADE_LENGTH = 0.6f;

/// Seconds of a stretch of the timeline, as a tween takes them (never negative).
double Seconds(float s) { return std::max(0.0f, s); }

/// How far (0..1) a stretch of `length` seconds after `wait` has come at `elapsed` seconds: what
/// a tween of that delay and length, made with the burst, would have reached (0 until its delay
/// ends, exactly 1 from its end on).
float Progress(float wait, float length, double elapsed) {
    const double delay = Seconds(wait), seconds = Seconds(length);
    const double p = Timing::Clamp(elapsed, delay + seconds);
    if (p + Timing::EPSILON < delay) return 0;
    if (seconds <= 0) return 1;
    return static_cast<float>(Timing::OneLoopProgress(p - delay, seconds));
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
        const Vec3 target = start + Vec3{std::cos(angle) * distance, std::sin(angle) * distance, 0};
        const float turn = Random::Range(0.0f, 360.0f);
        flights.push_back({start.xy(), target.xy(), turn, turn + Random::Range(-240.0f, 240.0f)});
        parts.push_back({pieceSprite, start, turn, Vec3::One(), Color::White(), PIECE_ORDER});
    }
    if (sparkSprite) parts.push_back({sparkSprite, {0, 0, SPARK_Z}, 0, Vec3::One() * sparkFrom, Color::White(), SPARK_ORDER});
    // The parts stand at their start values until the clock starts; it stops once all have ended.
    endSeconds = std::max({Seconds(glowSeconds), Seconds(pieceSeconds),
                    Seconds(pieceSeconds * FADE_WAIT) + Seconds(pieceSeconds * FADE_LENGTH),
                    sparkSprite ? Seconds(sparkSeconds) : 0.0});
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
    const float glowAt = Progress(0, glowSeconds, elapsed);
    Part& glow = parts[0];
    glow.localScale = Vec3::One() * Mix(glowFrom, glowTo, Evaluate(Ease::OutQuad, glowAt));
    glow.color.a = Mix(1, 0, Evaluate(Ease::InQuad, glowAt));

    const float pieceAt = Progress(0, pieceSeconds, elapsed);
    const double flown = Evaluate(Ease::OutCubic, pieceAt), turned = Evaluate(Ease::OutQuad, pieceAt);
    const float scale = Mix(1, 0.5f, Evaluate(Ease::InQuad, pieceAt));
    const float alpha = Mix(1, 0, Evaluate(Ease::OutQuad, Progress(pieceSeconds * FADE_WAIT, pieceSeconds * FADE_LENGTH, elapsed)));
    for (size_t k = 0; k < flights.size(); ++k) {
        const Flight& f = flights[k];
        Part& piece = parts[k + 1];
        piece.localPosition.x = Mix(f.from.x, f.to.x, flown);
        piece.localPosition.y = Mix(f.from.y, f.to.y, flown);
        piece.localRotation = Mix(f.turnFrom, f.turnTo, turned);
        piece.localScale = {scale, scale, scale};
        piece.color.a = alpha;
    }
    if (sparkSprite) {
        const float sparkAt = Progress(0, sparkSeconds, elapsed);
        Part& spark = parts.back();
        spark.localScale = Vec3::One() * Mix(sparkFrom, sparkTo, Evaluate(Ease::InQuad, sparkAt));
        spark.color.a = Mix(1, 0, Evaluate(Ease::OutQuad, sparkAt));
    }
    finished = endSeconds - std::min(elapsed, endSeconds) <= Timing::EPSILON;
}
