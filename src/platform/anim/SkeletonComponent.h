#pragma once
#include <memory>
#include <string>

#include "platform/anim/AnimationState.h"
#include "platform/anim/Skeleton.h"
#include "platform/anim/SkeletonData.h"
#include "platform/core/Component.h"

/// Plays a rig on its object: the bones are descendants named by the data. Shared by the world
/// (SkeletonAnimation) and UI (SkeletonGraphic) kinds. Each frame, while enabled and not frozen,
/// it advances by the frame time and poses the bones. A disabled one can be stepped by hand with
/// Update(delta) then ApplyPose(), which is how a fixed-rate stepper drives it.
class SkeletonComponent : public Component {
public:
    /// The rig; when empty, Initialize looks up skeletonDataName in the SkeletonLibrary.
    std::shared_ptr<const SkeletonData> skeletonData;
    /// Library name of the rig, used when skeletonData is not set.
    std::string skeletonDataName;
    /// Played on track 0 when initialised, and again on re-enable if the state was cleared; empty: nothing.
    std::string startingAnimation;
    /// Whether startingAnimation loops.
    bool startingLoop = true;
    /// While true neither the time nor the pose moves (per-frame and by-hand updates alike).
    bool freeze = false;
    /// Multiplies the time steps given to Update.
    float timeScale = 1;
    /// When false, disabling the component (or its object) clears the tracks and returns the
    /// bones to the setup pose; when true the state is kept and can still be stepped by hand.
    bool keepStateWhenDisabled = false;

    /// Captures the bones' current local values as the setup pose and builds a fresh state.
    /// With overwrite false an existing state is kept; with true the bones first return to the
    /// old setup pose, then everything is rebuilt. Missing data is logged; the state then plays nothing.
    void Initialize(bool overwrite);
    /// Initialize has run.
    bool initialized() const { return isInitialized; }
    /// The animation state (named `state` here); initialises on first use.
    AnimationState& state();
    /// The bound bones and their setup pose; initialises on first use.
    Skeleton& skeleton();

    /// Advances the state by `delta` seconds × timeScale, unless frozen. Works while disabled.
    void Update(float delta);
    /// Poses the bones from the state (the drawn result), unless frozen. Works while disabled.
    void ApplyPose();
    /// Same as ApplyPose, for stepping code written in the usual update-then-late-update shape.
    void LateUpdate() { ApplyPose(); }
    /// Clears every track and puts the bones back in the setup pose (even when frozen).
    void SetToSetupPose();

    void Start() override;
    /// Per frame: Update(Time::deltaTime()) then ApplyPose(), unless frozen.
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    /// While no entry on its tracks has a handler it holds only data, bones, handles and plain
    /// entries: its freeing may wait. Handlers keep captures that are freed with them, so a rig
    /// still holding one is destroyed at once.
    bool ReclaimLater() const override { return animState.HoldsNoHandlers(); }
    /// Disabling it on destruction only drops its entries (the bones go with it): nothing is
    /// seen unless an entry has a handler (End fires then).
    bool QuietWhenDestroyed() const override { return !isInitialized || keepStateWhenDisabled || animState.HoldsNoHandlers(); }
    /// Without handlers it is both.
    bool QuietAndReclaimLater() const override { return animState.HoldsNoHandlers(); }

protected:
    /// `ui`: X/Y drive RectTransform.anchoredPosition and colour goes to Graphic first.
    explicit SkeletonComponent(bool ui);

private:
    bool isUI;
    bool isInitialized = false;
    AnimationState animState;
    Skeleton rig;
};
