#pragma once
#include "platform/anim/SkeletonComponent.h"

/// A rig in the user interface: bones are UI children; X/Y drive RectTransform.anchoredPosition
/// (localPosition on bones without one), colour goes to their Graphic (Image, Text).
class SkeletonGraphic final : public SkeletonComponent {
public:
    SkeletonGraphic() : SkeletonComponent(true) {}
};
