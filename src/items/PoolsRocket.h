#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

class Rocket;
class RocketFly;

/// The registry of rockets on the board and of flying rockets; fires rockets and tells the play
/// controller when the last flying rocket has landed.
class PoolsRocket : public Component {
public:
    /// The registry of the current play scene (a later one replaces the reference).
    static PoolsRocket* instance;
    /// Template of a rocket on a cell (carries a Rocket; starts small, its appearance grows it).
    Prefab objectPrefab;
    /// Template of a flying rocket (carries a RocketFly; points up).
    Prefab rocketFlyPrefabs;
    /// Live rockets on the board, in creation order. Owned by the pool.
    std::vector<Ref<Rocket>> pooledObjects;
    /// Live flying rockets, in creation order. Owned by the pool.
    std::vector<Ref<RocketFly>> rocketFlyObjects;

    void Awake() override;
    ~PoolsRocket() override;

    /// A new rocket under the pool, appended to pooledObjects; nullptr (logged) on a bad template.
    Rocket* GetRocket();
    /// A new flying rocket under the pool, appended to rocketFlyObjects; nullptr (logged) on a bad template.
    RocketFly* GetRocketFly();
    /// Fires `obj` now (`time` 0) or after `time` real seconds: the rocket sound, four flying
    /// rockets (up, left, down, right) from its cell, then the rocket is removed. A rocket gone
    /// by then does not fire.
    void PoolObject(Rocket* obj, float time);
    /// A flying rocket has landed: removed; the last one clears Data::isHaveRocketFly and runs
    /// the play controller's continue check.
    void PoolObject(RocketFly* fly);
    /// Removes every rocket on the board without firing; flying rockets fly on.
    void PoolObject();
    /// Spins (`isShake`) or calms the first live rocket on cell (i, j); nothing when there is none.
    void Effect(int i, int j, bool isShake);
    /// Live rockets on the board plus flying rockets (the dump).
    int LiveCount() const;

private:
    /// The firing itself.
    void Fire(Rocket* obj);
};
