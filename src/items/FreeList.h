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
        item->gameObject().SetParent(nullptr);
        item->gameObject().SetActive(true);
        if (isParent) item->gameObject().SetParent(&pool);
        return item;
    }
    if (onlyPooled) return nullptr;
    return InstantiateComponent<T>(prefab, isParent ? &pool : nullptr, who);
}
