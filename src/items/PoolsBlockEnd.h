#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

class BlockEndGame;

/// The registry of end-of-game cell covers.
class PoolsBlockEnd : public Component {
public:
    /// The registry of the current play scene (a later one replaces the reference).
    static PoolsBlockEnd* instance;
    /// Template of a cover (carries a BlockEndGame).
    Prefab objectPrefab;
    /// Live covers, in creation order; each is attached to its cell. Owned by the pool.
    std::vector<Ref<BlockEndGame>> pooledObjects;

    void Awake() override;
    ~PoolsBlockEnd() override;

    /// A new cover under the pool, appended to pooledObjects; nullptr (logged) on a bad template.
    BlockEndGame* GetObjectForType();
    /// Destroys every live cover and empties the list.
    void PoolObject();
    /// Live covers (the dump).
    int LiveCount() const;
};
