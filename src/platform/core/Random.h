#pragma once
#include <cstdint>

/// The one seeded random source of the game. Seed it once (command line --seed) to make a run repeatable.
namespace Random {

void Seed(std::uint64_t seed);
/// Uniform integer in the half-open range [min, max); returns min when max <= min.
int Range(int min, int max);
/// Uniform float in the closed range [min, max].
float Range(float min, float max);
/// Uniform float in [0, 1].
float Value();

}  // namespace Random
