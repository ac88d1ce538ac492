/*
 * Creates time bonuses, passes shake and calm requests to the one on a given cell, and takes
 * bonuses away again. A delayed PoolObject only starts the flight; the call with time 0 is what
 * unlists and destroys the bonus.
 */
#include "items/PoolAddTime.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "items/TimeAdd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/time/CallLater.h"
#include "platform/time/TweenEngine.h"

PoolAddTime* PoolAddTime::instance = nullptr;

void PoolAddTime::Awake() { instance = this; }

PoolAddTime::~PoolAddTime() {
    // A newer registry may already have taken over the reference, which must then stay.
    if (instance == this) instance = nullptr;
}

TimeAdd* PoolAddTime::GetObjectForType() {
    TimeAdd* bonus = InstantiateComponent<TimeAdd>(objectPrefab, &gameObject(), "PoolAddTime");
    if (!bonus) return nullptr;
    listAddTime.emplace_back(bonus);
    return bonus;
}

void PoolAddTime::PoolObject(TimeAdd* obj, float time) {
    if (!obj) return;
    if (time == 0) {
        // Unlisted before it is destroyed, so Effect no longer finds it. Dead entries are swept
        // out in the same pass.
        std::erase_if(listAddTime, [obj](const Ref<TimeAdd>& t) { return !t || t.Get() == obj; });
        SoundManager::PlaySound("appear", 1);
        Destroy(&obj->gameObject());
        return;
    }
    CallLater(time, this, obj, [](PoolAddTime*, TimeAdd* bonus) { bonus->Fly(); });
}

void PoolAddTime::PoolObject() {
    for (const Ref<TimeAdd>& t : listAddTime)
        if (t) Destroy(&t->gameObject());
    listAddTime.clear();
}

void PoolAddTime::Effect(int i, int j, bool isShake) {
    for (const Ref<TimeAdd>& t : listAddTime) {
        if (!t || !t->CheckVisible(i, j)) continue;
        if (isShake)
            t->Shake();
        else
            t->Idle();
        // Only the first match reacts, even if two bonuses share the cell.
        return;
    }
}

int PoolAddTime::LiveCount() const {
    return static_cast<int>(
        std::count_if(listAddTime.begin(), listAddTime.end(), [](const Ref<TimeAdd>& t) { return t.IsAlive(); }));
}
