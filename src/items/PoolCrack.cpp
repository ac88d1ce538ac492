#include "items/PoolCrack.h"

#include <algorithm>

#include "items/CrackController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

PoolCrack* PoolCrack::instance = nullptr;

void PoolCrack::Awake() { instance = this; }

PoolCrack::~PoolCrack() {
    if (instance == this) instance = nullptr;
}

CrackController* PoolCrack::GetObjectForType(bool onlyPooled, bool isParent) {
    CrackController* crack = nullptr;
    while (!pooledObjects.empty() && !crack) {
        crack = pooledObjects.front().Get();
        pooledObjects.erase(pooledObjects.begin());
    }
    if (crack) {
        crack->gameObject().SetParent(nullptr);
        crack->gameObject().SetActive(true);
    } else {
        if (onlyPooled) return nullptr;
        crack = InstantiateComponent<CrackController>(objectPrefab, nullptr, "PoolCrack");
        if (!crack) return nullptr;
    }
    if (isParent) crack->gameObject().SetParent(&gameObject());
    currentObjects.emplace_back(crack);
    return crack;
}

void PoolCrack::PoolObject(bool isDestroy) {
    if (currentObjects.empty()) return;
    for (const Ref<CrackController>& c : currentObjects) {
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

void PoolCrack::PoolObject() {
    for (const Ref<CrackController>& c : pooledObjects)
        if (c) Destroy(&c->gameObject());
    pooledObjects.clear();
}

int PoolCrack::LiveCount() const {
    std::vector<CrackController*> all;
    gameObject().GetComponentsInChildren<CrackController>(all, true);
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [](CrackController* c) { return !c->gameObject().isDestroying(); }));
}
