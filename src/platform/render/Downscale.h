#pragma once
#include <cstdint>
#include <vector>

/// Shrinks an RGBA picture (straight alpha, rows top to bottom) to `dw` × `dh`, each output
/// pixel the area-weighted mean of the input pixels it covers, weighted by alpha so that
/// transparent neighbours do not darken an edge. `dw` ≤ `sw` and `dh` ≤ `sh`.
std::vector<std::uint8_t> Downscale(const std::vector<std::uint8_t>& rgba, int sw, int sh, int dw, int dh);
