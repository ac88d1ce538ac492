#pragma once
// Seeded value noise for organic edges (fire, smoke, stone).

#include <cstdint>

/// Smooth value noise in about [0, 1], features one unit apart.
float ValueNoise(float x, float y, uint32_t seed);
/// Four octaves of value noise, about [0, 1].
float Fbm(float x, float y, uint32_t seed);
