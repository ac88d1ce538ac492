/*
 * Lends out jewel shadows and takes them back, either for reuse or to be destroyed. Shadows asked
 * for with isSuggest are also listed as preview shadows, so ResetSuggest can recycle them
 * together. A return with time 0 goes to the free list, while a delayed one ends in destruction.
 */
#include "items/PoolsCellShadown.h"

#include <algorithm>
#include <string>

#include "items/CellShadown.h"
#include "items/FreeList.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/time/CallLater.h"
#include "platform/time/TweenEngine.h"

PoolsCellShadown* PoolsCellShadown::instance = nullptr;

void PoolsCellShadown::Awake() { instance = this; }

PoolsCellShadown::~PoolsCellShadown() {
    if (instance == this) instance = nullptr;
}

CellShadown* PoolsCellShadown::GetObjectForType(const std::string& objectType, bool onlyPooled, bool isParent,
                                                bool isSuggest) {
    if (objectType != objectPrefab.name) return nullptr;
    static const std::string who = "PoolsCellShadown";  // made once: too long for a string's inside room
    CellShadown* shadow = TakeOrMake(pooledObjects, objectPrefab, gameObject(), onlyPooled, isParent, who);
    if (shadow && isSuggest) pooledObjectsSuggest.emplace_back(shadow);
    return shadow;
}

void PoolsCellShadown::PoolObjectAfter(CellShadown* obj, float time) {
    if (!obj) return;
    if (time == 0) {
        // The bool picks the recycling overload. A plain 0 would pick the timed template, which
        // leads straight back here without end.
        PoolObject(obj, false);
        return;
    }
    CallAfter(time, this, obj, [](PoolsCellShadown* pool, CellShadown* shadow) { pool->PoolObject(shadow, true); });
}

void PoolsCellShadown::PoolObject(CellShadown* obj, bool isDestroy) {
    if (!obj || obj->gameObject().name != objectPrefab.name) return;
    if (isDestroy) {
        Destroy(&obj->gameObject());
        return;
    }
    obj->gameObject().SetActive(false);
    // A shadow handed out without a parent comes back under the pool here, where PoolObjectChild
    // and LiveCount can find it.
    obj->gameObject().SetParent(&gameObject());
    pooledObjects.emplace_back(obj);
}

// Preview shadows only lose their listing here. Calling ResetSuggest first puts them in the free
// list, so they are destroyed too.
void PoolsCellShadown::PoolObject() {
    for (const Ref<CellShadown>& s : pooledObjects)
        if (s) Destroy(&s->gameObject());
    pooledObjects.clear();
    pooledObjectsSuggest.clear();
}

void PoolsCellShadown::PoolObjectChild() {
    for (const auto& child : gameObject().children()) Destroy(child.get());
    // Idle shadows rest under the pool and were destroyed with the other children, so both lists
    // are emptied rather than left with dead entries.
    pooledObjects.clear();
    pooledObjectsSuggest.clear();
}

void PoolsCellShadown::ResetSuggest() {
    // Copied first: recycling appends to the free list, not to this one, but stay safe anyway.
    const std::vector<Ref<CellShadown>> showing = std::move(pooledObjectsSuggest);
    pooledObjectsSuggest.clear();
    // Each shadow that is still alive goes to the end of the free list, in the order it was handed
    // out.
    for (const Ref<CellShadown>& s : showing)
        if (s) PoolObject(s.Get(), false);
}

int PoolsCellShadown::LiveCount() const {
    std::vector<CellShadown*> all;
    gameObject().GetComponentsInChildren<CellShadown>(all, true);
    // The search covers inactive shadows as well; those already marked for destruction are not
    // counted.
    return static_cast<int>(std::count_if(all.begin(), all.end(), [](CellShadown* s) { return !s->gameObject().isDestroying(); }));
}
