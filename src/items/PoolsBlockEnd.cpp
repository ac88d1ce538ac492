/*
 * Makes end-of-game covers and remembers them, so that one call can destroy them all. Covers are
 * not reused: each request makes a new one.
 */
#include "items/PoolsBlockEnd.h"

#include <algorithm>

#include "items/BlockEndGame.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

PoolsBlockEnd* PoolsBlockEnd::instance = nullptr;

void PoolsBlockEnd::Awake() { instance = this; }

PoolsBlockEnd::~PoolsBlockEnd() {
    if (instance == this) instance = nullptr;
}

BlockEndGame* PoolsBlockEnd::GetObjectForType() {
    BlockEndGame* cover = InstantiateComponent<BlockEndGame>(objectPrefab, &gameObject(), "PoolsBlockEnd");
    if (!cover) return nullptr;
    pooledObjects.emplace_back(cover);
    return cover;
}

void PoolsBlockEnd::PoolObject() {
    for (const Ref<BlockEndGame>& c : pooledObjects)
        if (c) Destroy(&c->gameObject());
    pooledObjects.clear();
}

int PoolsBlockEnd::LiveCount() const {
    // A cover destroyed elsewhere keeps its entry until the list is cleared, so the list's size
    // could be too high.
    return static_cast<int>(
        std::count_if(pooledObjects.begin(), pooledObjects.end(), [](const Ref<BlockEndGame>& c) { return c.IsAlive(); }));
}
