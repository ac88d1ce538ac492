/*
 * Ties a Skeleton to an AnimationState and runs both from the component's callbacks. Update moves
 * the state's time and ApplyPose writes the result to the bones, in that order. Whichever entry
 * point needs the rig first initialises it, so it can be used before Start.
 */
#include "platform/anim/SkeletonComponent.h"

#include "platform/anim/SkeletonLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

SkeletonComponent::SkeletonComponent(bool ui) : isUI(ui) {}

void SkeletonComponent::Initialize(bool overwrite) {
    if (isInitialized && !overwrite) return;
    if (isInitialized) rig.SetToSetupPose();  // capture the true setup pose, not a mid-animation one
    isInitialized = true;
    // Data set directly wins over the library name.
    if (!skeletonData && !skeletonDataName.empty()) skeletonData = SkeletonLibrary::Get(skeletonDataName);
    if (!skeletonData)
        Log::Warning(std::string(isUI ? "SkeletonGraphic" : "SkeletonAnimation") + " on '" + gameObject().name +
                     "': no skeleton data; it plays nothing");
    rig.Bind(gameObject(), skeletonData, isUI);
    animState = AnimationState(skeletonData);
    // This only queues the animation; the bones move at the next ApplyPose.
    if (skeletonData && !startingAnimation.empty()) animState.SetAnimation(0, startingAnimation, startingLoop);
}

AnimationState& SkeletonComponent::state() {
    Initialize(false);
    return animState;
}

Skeleton& SkeletonComponent::skeleton() {
    Initialize(false);
    return rig;
}

void SkeletonComponent::Update(float delta) {
    // Comes before the freeze test, so a by-hand call binds the rig even while frozen.
    if (!isInitialized) Initialize(false);
    if (freeze) return;
    animState.Update(delta * timeScale);
}

void SkeletonComponent::ApplyPose() {
    if (!isInitialized) Initialize(false);
    if (freeze) return;
    animState.Apply(rig);
}

void SkeletonComponent::SetToSetupPose() {
    Initialize(false);
    // Without clearing the tracks, the next ApplyPose would pose the bones again.
    animState.ClearTracks();
    rig.SetToSetupPose();
}

void SkeletonComponent::Start() { Initialize(false); }

void SkeletonComponent::Update() {
    if (freeze) return;
    Update(Time::deltaTime());
    ApplyPose();
}

void SkeletonComponent::OnEnable() {
    // Before initialisation there is nothing to restart, as Initialize itself starts the
    // animation.
    if (!isInitialized || !skeletonData || startingAnimation.empty()) return;
    // One occupied track means the state was kept or set by other code, so it is not replaced.
    for (int i = 0; i < AnimationState::MAX_TRACKS; ++i)
        if (animState.GetCurrent(i)) return;
    animState.SetAnimation(0, startingAnimation, startingLoop);
}

void SkeletonComponent::OnDisable() {
    if (!isInitialized || keepStateWhenDisabled) return;
    animState.ClearTracks();
    // The bones are this object or its descendants: when it is being destroyed they go with it,
    // so returning them to the setup pose would write what nobody can see.
    if (!gameObject().isDestroying()) rig.SetToSetupPose();
}
