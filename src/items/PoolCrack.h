#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

class CrackController;

/// The recycling pool of line-preview cracks: returned cracks wait inactive in a free list and
/// are handed out again; the ones handed out are tracked so they can all be returned at once.
class PoolCrack : public Component {
public:
    /// The pool of the current play scene (a later one replaces the reference).
    static PoolCrack* instance;
    /// Template of a crack (carries a CrackController).
    Prefab objectPrefab;
    /// Free list: inactive cracks, handed out from the front.
    std::vector<Ref<CrackController>> pooledObjects;
    /// Cracks handed out and not yet returned.
    std::vector<Ref<CrackController>> currentObjects;

    void Awake() override;
    ~PoolCrack() override;

    /// A crack from the free list (detached and activated) or, unless `onlyPooled`, a new one;
    /// `isParent` puts it under the pool. Listed in currentObjects. nullptr when none is available.
    CrackController* GetObjectForType(bool onlyPooled, bool isParent);
    /// Returns every handed-out crack: destroyed (`isDestroy`) or deactivated into the free list
    /// (keeping its parent). Nothing when none is handed out.
    void PoolObject(bool isDestroy);
    /// Destroys every crack in the free list and empties it.
    void PoolObject();
    /// Cracks alive under the pool, idle or handed out (the dump).
    int LiveCount() const;
};
