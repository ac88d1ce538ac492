#pragma once
#include "platform/anim/SkeletonComponent.h"

/// A rig in the world: bones are child objects placed by Transform.localPosition, localRotation
/// and localScale, tinted through their SpriteRenderer's colour.
class SkeletonAnimation final : public SkeletonComponent {
public:
    SkeletonAnimation() : SkeletonComponent(false) {}
};
