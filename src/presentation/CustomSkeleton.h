#pragma once
#include "platform/core/Component.h"

class SkeletonComponent;
class SkeletonAnimation;
class SkeletonGraphic;

/// Steps a skeletal animation at a fixed rate (24 poses a second by default) instead of every
/// frame, carrying the leftover time into the next step.
class SteppedSkeleton : public Component {
public:
    /// Step length, seconds.
    float timeInterval = 0.041666668f;
    /// Time accumulated since the last step, seconds.
    float deltaTime = 0;

    void Start() override;
    void Update() override;
    /// Advances the animation by the whole accumulated time and applies the pose.
    void ManualUpdate();

protected:
    /// `takesOverUpdates`: the animation is disabled (keeping its state) so only the steps move it.
    explicit SteppedSkeleton(bool takesOverUpdates) : takeOver(takesOverUpdates) {}
    virtual SkeletonComponent* Animation() = 0;

private:
    bool takeOver;
};

/// Stepped playback of a world-space skeletal animation.
class CustomSkeleton final : public SteppedSkeleton {
public:
    CustomSkeleton() : SteppedSkeleton(true) {}
    /// The animation; taken from the same object when not set.
    SkeletonAnimation* skeletonAnimation = nullptr;

protected:
    SkeletonComponent* Animation() override;
};

/// Stepped playback of a UI skeletal animation; the animation's own updating stays as it is.
class CustomSkeletonUI final : public SteppedSkeleton {
public:
    CustomSkeletonUI() : SteppedSkeleton(false) {}
    /// The animation; taken from the same object when not set.
    SkeletonGraphic* skeletonAnimation = nullptr;

protected:
    SkeletonComponent* Animation() override;
};
