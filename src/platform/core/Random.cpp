/*
 * Every draw advances one shared engine, so a repeatable run needs the same seed and the same
 * order of calls.
 */
#include "platform/core/Random.h"

#include <random>

namespace Random {
namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine(std::random_device{}());
    return engine;
}
}  // namespace

void Seed(std::uint64_t seed) { Engine().seed(seed); }

int Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, max - 1)(Engine());
}

float Range(float min, float max) {
    if (max <= min) return min;
    // Closed range: draw on [0, 1] with the end point reachable.
    const double u = static_cast<double>(Engine()() >> 11) / static_cast<double>((1ULL << 53) - 1);
    return static_cast<float>(min + (max - min) * u);
}

float Value() { return Range(0.0f, 1.0f); }

}  // namespace Random
