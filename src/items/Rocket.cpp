/*
 * Places a rocket on its cell and keeps a handle to its warning spin; firing is handed to the
 * pool, with a delay worked out from `delta`.
 */
#include "items/Rocket.h"

#include <cstdlib>

#include "board/Data.h"
#include "items/PoolsRocket.h"
#include "platform/core/GameObject.h"
#include "platform/time/Shortcuts.h"

void Rocket::SetTranform(Vec3 position, int i, int j) {
    transform().SetPosition(position);
    DOScale(transform(), Data::scaleBlockTypeGame, 0.5f)->SetEase(Ease::OutBack);
    IRocket = i;
    JRocket = j;
}

bool Rocket::CheckVisible(int i, int j) const { return IRocket == i && JRocket == j; }

void Rocket::SetInvisible(int delta) {
    // The sign does not matter: −3 and 3 both give 0.3 s.
    if (PoolsRocket* pool = PoolsRocket::instance) pool->PoolObject(this, 0.1f * static_cast<float>(std::abs(delta)));
}

void Rocket::Shake() {
    isShake = true;
    // Without this, a second call would leave the earlier endless spin running beside the new one.
    if (spin) spin->Kill();
    spin = DOLocalRotate(transform(), 360, 2)->SetLoops(-1, LoopType::Yoyo);
}

void Rocket::Idle() {
    if (!isShake) return;
    // Only the spin stops: a rocket still growing in keeps growing to its full size.
    if (spin) spin->Kill();
    spin.reset();
    transform().localRotation = 0;
    isShake = false;
}
