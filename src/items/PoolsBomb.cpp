/*
 * Creates bombs, passes shake and calm requests to the one on a given cell, and removes bombs
 * singly or all together. Single removals, immediate or delayed, end in Remove.
 */
#include "items/PoolsBomb.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "items/Bomb.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/time/CallLater.h"
#include "platform/time/TweenEngine.h"

PoolsBomb* PoolsBomb::instance = nullptr;

void PoolsBomb::Awake() { instance = this; }

PoolsBomb::~PoolsBomb() {
    if (instance == this) instance = nullptr;
}

Bomb* PoolsBomb::GetObjectForType() {
    Bomb* bomb = InstantiateComponent<Bomb>(objectPrefab, &gameObject(), "PoolsBomb");
    if (!bomb) return nullptr;
    listBomb.emplace_back(bomb);
    return bomb;
}

void PoolsBomb::PoolObject(Bomb* obj, float time) {
    if (!obj) return;
    if (time == 0) {
        Remove(obj);
        return;
    }
    // The bomb stays listed during the delay, so Effect can still reach it until Remove runs.
    CallLater(time, this, obj, [](PoolsBomb* pool, Bomb* bomb) { pool->Remove(bomb); });
}

void PoolsBomb::Remove(Bomb* obj) {
    // Unlisted before it is destroyed; dead entries go in the same pass.
    std::erase_if(listBomb, [obj](const Ref<Bomb>& b) { return !b || b.Get() == obj; });
    SoundManager::PlaySound("boomEat", 1);
    Destroy(&obj->gameObject());
}

// Does not go through Remove, which would play the sound for each bomb and erase from the list
// while this loop walks it.
void PoolsBomb::PoolObject() {
    for (const Ref<Bomb>& b : listBomb)
        if (b) Destroy(&b->gameObject());
    listBomb.clear();
}

void PoolsBomb::Effect(int i, int j, bool isShake) {
    for (const Ref<Bomb>& b : listBomb) {
        if (!b || !b->CheckVisible(i, j)) continue;
        if (isShake)
            b->Shake();
        else
            b->Idle();
        return;
    }
}

int PoolsBomb::LiveCount() const {
    return static_cast<int>(std::count_if(listBomb.begin(), listBomb.end(), [](const Ref<Bomb>& b) { return b.IsAlive(); }));
}
