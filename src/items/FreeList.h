#pragma once
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

/// The hand-out of a recycling pool: the first live object of its free list (taken out of the
/// list, detached and activated) or, unless `onlyPooled`, a new copy of `prefab`; with `isParent`
/// it ends up under `pool` (a new copy is made there at once). nullptr when there is none.
template <class T>
T* TakeOrMake(std::vector<Ref<T>>& freeList, const Prefab& prefab, GameObject& pool, bool onlyPooled, bool isParent,
              const std::string& who) {
    T* item = nullptr;
    while (!freeList.empty() && !item) {
        item = freeList.front().Get();
        freeList.erase(freeList.begin());
    }
    if (item) {
        GameObject& o = item->gameObject();
        // Detached, activated and put back under the pool it rests in: when the pool is active and
        // at the origin the trip through the scene root changes only its place among the pool's
        // children, so it moves to the end directly.
        if (isParent && o.parent() == &pool && pool.activeInHierarchy() && pool.transform.AtOrigin()) {
            o.SetAsLastSibling();
            o.SetActive(true);
            return item;
        }
        o.SetParent(nullptr);
        o.SetActive(true);
        if (isParent) o.SetParent(&pool);
        return item;
    }
    if (onlyPooled) return nullptr;
    return InstantiateComponent<T>(prefab, isParent ? &pool : nullptr, who);
}
