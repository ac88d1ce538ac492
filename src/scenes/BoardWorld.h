#pragma once

class Transform;

/// The board's world in the play scene: the sprite registry, the board with its cell template,
/// the seven pools with their templates, the score pop-up, the light sweep, and the "board" and
/// "pools" sections of the state dump.
namespace BoardWorld {

/// Makes every object at the root of the active scene, the cells under `board` when given (so
/// they travel with it). Call inside a build scope, after Data::Init for the mode (the board's
/// size and scale are read here).
void Build(Transform* board = nullptr);
}  // namespace BoardWorld
