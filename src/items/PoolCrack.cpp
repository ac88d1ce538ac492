/*
 * Lends out preview cracks and takes them back in bulk. A crack moves from pooledObjects to
 * currentObjects when handed out, and back again when PoolObject(false) returns the whole set.
 */
#include "items/PoolCrack.h"

#include <algorithm>

#include "items/CrackController.h"
#include "items/FreeList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

PoolCrack* PoolCrack::instance = nullptr;

void PoolCrack::Awake() { instance = this; }

PoolCrack::~PoolCrack() {
    if (instance == this) instance = nullptr;
}

CrackController* PoolCrack::GetObjectForType(bool onlyPooled, bool isParent) {
    static const std::string who = "PoolCrack";
    CrackController* crack = TakeOrMake(pooledObjects, objectPrefab, gameObject(), onlyPooled, isParent, who);
    // New and recycled cracks are tracked alike, so one bulk return reaches both.
    if (crack) currentObjects.emplace_back(crack);
    return crack;
}

void PoolCrack::PoolObject(bool isDestroy) {
    if (currentObjects.empty()) return;
    for (const Ref<CrackController>& c : currentObjects) {
        // A crack destroyed elsewhere is skipped, so no dead entry enters the free list from here.
        if (!c) continue;
        if (isDestroy) {
            Destroy(&c->gameObject());
        } else {
            c->gameObject().SetActive(false);
            pooledObjects.push_back(c);
        }
    }
    currentObjects.clear();
}

// Touches idle cracks only; those handed out stay tracked in currentObjects.
void PoolCrack::PoolObject() {
    for (const Ref<CrackController>& c : pooledObjects)
        if (c) Destroy(&c->gameObject());
    pooledObjects.clear();
}

int PoolCrack::LiveCount() const {
    std::vector<CrackController*> all;
    gameObject().GetComponentsInChildren<CrackController>(all, true);
    // Objects already marked for destruction can still be among the children, so they are left
    // out.
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [](CrackController* c) { return !c->gameObject().isDestroying(); }));
}
