#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class SpriteRenderer;
class Transform;

/// A jewel shadow over a cell: the placement preview, or a cleared cell shown until its ripple
/// moment. Recycled by PoolsCellShadown.
class CellShadown : public Component {
public:
    /// Its sprite renderer (on the same object).
    SpriteRenderer* spr = nullptr;
    /// Its own transform.
    Transform* mTransform = nullptr;

    void Awake() override;

    /// Shows jewel `idSprite` of MyResources.spriteCellFront tinted with `color` (bad ids: logged, jewel 0).
    void SetSprite(int idSprite, Color color);
    /// Local scale `scale` × the board's item scale, world `position` 0.1 nearer, then back to
    /// the pool after 0.1 s × |delta| (destroyed then), or recycled at once for delta 0.
    void SetTranform(float scale, Vec3 position, int delta);
    /// The same scale and position, staying out of the pool.
    void SetTranform(float scale, Vec3 position);
};
