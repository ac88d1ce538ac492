#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

class Bomb;

/// The registry of bombs: makes one per request, keeps the live ones by cell, removes them.
class PoolsBomb : public Component {
public:
    /// The registry of the current play scene (a later one replaces the reference).
    static PoolsBomb* instance;
    /// Template of a bomb (carries a Bomb).
    Prefab objectPrefab;
    /// Live bombs in creation order. Owned by the pool; do not keep references across frames.
    std::vector<Ref<Bomb>> listBomb;

    void Awake() override;
    ~PoolsBomb() override;

    /// A new bomb under the pool, appended to listBomb; nullptr (logged) if the template has no Bomb.
    Bomb* GetObjectForType();
    /// Removes one bomb now (`time` 0) or after `time` real seconds: out of listBomb, "boomEat",
    /// destroyed. Does nothing once the bomb is gone.
    void PoolObject(Bomb* obj, float time);
    /// Destroys every live bomb and empties listBomb, silently.
    void PoolObject();
    /// Shakes (`isShake`) or calms the first live bomb on cell (i, j); nothing when there is none.
    void Effect(int i, int j, bool isShake);
    /// Live bombs (the dump).
    int LiveCount() const;

private:
    /// The removal itself.
    void Remove(Bomb* obj);
};
