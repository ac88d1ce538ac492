#pragma once
// The generator's only source of randomness: seeded, so every run draws the same art and sound.

#include <cstdint>

/// SplitMix64. Same seed, same sequence, on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : state(seed) {}
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [0, 1).
    float Float() { return float(Next() >> 40) / float(1ull << 24); }
    /// Uniform in [lo, hi).
    float Range(float lo, float hi) { return lo + (hi - lo) * Float(); }
    /// Uniform whole number in [lo, hi).
    int Int(int lo, int hi) { return lo + int(Next() % uint64_t(hi - lo)); }
    /// Uniform in [-1, 1).
    float Signed() { return Float() * 2.0f - 1.0f; }

private:
    uint64_t state;
};
