#pragma once
#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

class SpriteRenderer;
class Transform;

/// An end-of-game cell cover: sits behind a cell's jewel and shows once the jewel has faded.
/// Made by PoolsBlockEnd.
class BlockEndGame : public Component {
public:
    /// The cover's sprite renderer (on the same object).
    SpriteRenderer* spriteRenderer = nullptr;

    void Awake() override;

    /// Puts the cover at the world position of `transform` 0.1 behind it, at the board's item
    /// scale, then attaches it to `transform` keeping that placement.
    void SetTranform(Transform& transform);
    /// Shows `sprite`.
    void SetSprite(SpritePtr sprite);
};
