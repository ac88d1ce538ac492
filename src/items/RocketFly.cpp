/*
 * Moves a flying rocket in a straight line and clears the cells under it. SetTranform has to come
 * before Fly, because Fly picks its axis from ZRocket. The tween then drives ClearCells, and its
 * completion hands the rocket back to the pool.
 */
#include "items/RocketFly.h"

#include "board/Cells.h"
#include "board/Data.h"
#include "items/PoolsRocket.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/time/Shortcuts.h"
#include "platform/time/TweenEngine.h"

void RocketFly::Awake() { mTransform = &transform(); }

void RocketFly::SetTranform(Vec3 position, int i, int j, int z) {
    transform().SetPosition(position);
    transform().localScale = Vec3::One() * Data::scaleBlockTypeGame;
    IRocket = i;
    JRocket = j;
    ZRocket = z;
    transform().localRotation = static_cast<float>(z) * 90.0f;
}

void RocketFly::Fly(float time) {
    TweenPtr move;
    switch (ZRocket) {
        case 0: move = DOMoveY(transform(), 7, time); break;
        case 1: move = DOMoveX(transform(), -5, time); break;
        case 2: move = DOMoveY(transform(), -7, time); break;
        default: move = DOMoveX(transform(), 5, time); break;
    }
    // The callbacks hold a Ref and test it, as the rocket may be gone when the tween calls them.
    Ref<RocketFly> self(this);
    move->OnUpdate([self] {
            if (self) self->ClearCells();
        })
        ->OnComplete([self] {
            if (!self) return;
            TweenEngine::Kill(&self->gameObject());
            if (PoolsRocket* pool = PoolsRocket::instance) pool->PoolObject(self.Get());
        });
}

void RocketFly::ClearCells() {
    if (Data::DISTANCE_BLOCK <= 0) return;
    const Vec3 p = transform().position();
    const bool vertical = ZRocket == 0 || ZRocket == 2;
    const float along = vertical ? (p.y - Data::B_BOT) : (p.x - Data::B_LEFT);
    // With a spacing of 0.5 and the rocket 1.6 past the board's start, 3.2 rounds to index 3.
    const int index = Mathf::RoundToInt(along / Data::DISTANCE_BLOCK);
    PCurrent = index;
    // Frames spent over the index just cleared do nothing, and positions off the board never reach
    // EatCells.
    if (index == PPre || index < 0 || index >= Data::MATRIX_N) return;
    if (Cells::instance) Cells::instance->EatCells(vertical ? index : IRocket, vertical ? JRocket : index);
    PPre = PCurrent;
}
