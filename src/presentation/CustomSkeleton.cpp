/*
 * Gathers frame time and moves the skeleton once a step is due; the subclasses supply the
 * component and choose whether its own updating is switched off.
 */
#include "presentation/CustomSkeleton.h"

#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonGraphic.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void SteppedSkeleton::Start() {
    SkeletonComponent* anim = Animation();
    if (!anim) return;
    anim->Initialize(false);
    if (takeOver) {
        // Must be set before the disable, which would otherwise not keep the state.
        anim->keepStateWhenDisabled = true;
        anim->SetEnabled(false);
    }
    ManualUpdate();
}

void SteppedSkeleton::Update() {
    deltaTime += Time::deltaTime();
    if (deltaTime >= timeInterval) ManualUpdate();
}

void SteppedSkeleton::ManualUpdate() {
    if (SkeletonComponent* anim = Animation()) {
        anim->Update(deltaTime);
        anim->ApplyPose();
    }
    deltaTime -= timeInterval;
}

SkeletonComponent* CustomSkeleton::Animation() {
    // Looked up on first use and then kept; an animation assigned beforehand wins.
    if (!skeletonAnimation) skeletonAnimation = gameObject().GetComponent<SkeletonAnimation>();
    return skeletonAnimation;
}

SkeletonComponent* CustomSkeletonUI::Animation() {
    if (!skeletonAnimation) skeletonAnimation = gameObject().GetComponent<SkeletonGraphic>();
    return skeletonAnimation;
}
