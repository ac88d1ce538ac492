#pragma once
#include <array>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class SkeletonAnimation;
class Transform;

/// The crack animation of the line preview over one cell, in the colour of the dragged piece.
/// Recycled by PoolCrack.
class CrackController final : public Component {
public:
    /// Jewel colours by jewel sprite id.
    enum mColor { skyblue = 0, green = 1, pink = 2, red = 3, purple = 4, orange = 5 };

    /// The rig holding one looping crack animation per colour (on the same object).
    SkeletonAnimation* mSkeletonGraphic = nullptr;
    /// Its own transform.
    Transform* mTransform = nullptr;
    /// Animation names by jewel sprite id.
    const std::array<std::string, 6> mStatus = {"skyblue", "green", "pink", "red", "purple", "orange"};

    void Awake() override;
    /// Holds names and pointers only: its freeing may wait for a later frame.
    bool ReclaimLater() const override { return true; }

    /// Local scale `scale` × the board's item scale, world `position` 0.2 nearer, and the colour
    /// `idSprite`'s animation looping on track 0 (bad ids: logged, colour 0).
    void SetTranform(float scale, Vec3 position, int idSprite);
};
