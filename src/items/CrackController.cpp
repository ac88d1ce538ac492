/*
 * Places one crack in front of its cell and loops the animation whose name stands at the jewel's
 * sprite id. Without a rig the crack is still sized and placed, but plays nothing.
 */
#include "items/CrackController.h"

#include "board/Data.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

void CrackController::Awake() {
    if (!mSkeletonGraphic) mSkeletonGraphic = gameObject().GetComponent<SkeletonAnimation>();
    if (!mTransform) mTransform = &transform();
}

void CrackController::SetTranform(float scale, Vec3 position, int idSprite) {
    transform().localScale = Vec3::One() * (scale * Data::scaleBlockTypeGame);
    transform().SetPosition(position - Vec3{0, 0, 0.2f});
    if (idSprite < 0 || idSprite >= static_cast<int>(mStatus.size())) {
        Log::Error("CrackController: jewel sprite id " + std::to_string(idSprite) + " out of range; using skyblue");
        // Index 0 of mStatus, so the lookup below stays inside the array.
        idSprite = skyblue;
    }
    if (mSkeletonGraphic) mSkeletonGraphic->state().SetAnimation(0, mStatus[static_cast<size_t>(idSprite)], true);
}
