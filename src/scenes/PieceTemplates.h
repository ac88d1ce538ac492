#pragma once
#include <vector>

#include "platform/core/Prefab.h"

/// The piece templates, one per shape id: a root with a Block and a collider that the touch pick
/// hits, and one square per cell on the 0.85 template grid, anchor square first.
namespace PieceTemplates {
/// Layer of piece colliders for the touch pick.
constexpr int LAYER_BLOCK = 8;
std::vector<Prefab> Make();
}  // namespace PieceTemplates
