/*
 * Runs a time bonus from its placing on a cell to its arrival at the clock. Fly chains two moves
 * through their completion callbacks; the last one pays Count into the clock and gives the bonus
 * back to its pool.
 */
#include "items/TimeAdd.h"

#include <string>

#include "items/PoolAddTime.h"
#include "items/TimeCount.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"
#include "platform/time/Shortcuts.h"
#include "platform/time/TweenEngine.h"

void TimeAdd::Awake() {
    if (!txtCount) txtCount = gameObject().GetComponentInChildren<TextMesh>(true);
}

void TimeAdd::SetTranform(Vec3 position, int i, int j) {
    if (txtCount) txtCount->gameObject().SetActive(true);
    transform().SetPosition(position);
    IAddTime = i;
    JAddTime = j;
    IsEat = false;
}

void TimeAdd::SetCount(int count) {
    Count = count;
    SetTxtCount();
}

void TimeAdd::SetTxtCount() {
    if (txtCount) txtCount->text = std::to_string(Count);
}

bool TimeAdd::CheckVisible(int i, int j) const { return IAddTime == i && JAddTime == j; }

void TimeAdd::Fly() {
    Ref<TimeAdd> self(this);
    const float up = transform().position().y + 0.5f;
    DOMoveY(transform(), up, 0.5f)->SetEase(Ease::OutBounce)->OnComplete([self] {
        if (!self) return;
        // Measured after the rise and with z included: 4 units away means a flight of 0.4 s.
        const float distance = (CLOCK_POINT - self->transform().position()).Length();
        DOMove(self->transform(), CLOCK_POINT, 0.1f * distance)->SetDelay(0.2f)->OnComplete([self] {
            if (!self) return;
            // Count is read on arrival, before the pool takes the bonus back.
            if (TimeCount* clock = TimeCount::instance) clock->AddTime(self->Count);
            if (PoolAddTime* pool = PoolAddTime::instance) pool->PoolObject(self.Get(), 0);
        });
    });
}

void TimeAdd::Shake() {
    isShake = true;
    DOLocalRotate(transform(), 30, 0.5f)->SetLoops(-1, LoopType::Yoyo);
}

void TimeAdd::Idle() {
    // Kill below is given the whole object, not the wobble alone, so a bonus that is not wobbling
    // must not get that far.
    if (!isShake) return;
    TweenEngine::Kill(&gameObject());
    transform().localRotation = 0;
    isShake = false;
}
