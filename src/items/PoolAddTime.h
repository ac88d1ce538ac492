#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

class TimeAdd;

/// The registry of time bonuses: makes one per request, keeps the live ones by cell, sends them
/// to the clock or removes them.
class PoolAddTime : public Component {
public:
    /// The registry of the current play scene (a later one replaces the reference).
    static PoolAddTime* instance;
    /// Template of a time bonus (carries a TimeAdd).
    Prefab objectPrefab;
    /// Live bonuses in creation order, flying ones included. Owned by the pool.
    std::vector<Ref<TimeAdd>> listAddTime;

    void Awake() override;
    ~PoolAddTime() override;

    /// A new bonus under the pool, appended to listAddTime; nullptr (logged) if the template has no TimeAdd.
    TimeAdd* GetObjectForType();
    /// `time` 0: out of listAddTime, "appear", destroyed, at once. Otherwise after `time` real
    /// seconds the bonus starts its flight to the clock (it stays listed; the flight returns it
    /// with 0). Does nothing once the bonus is gone.
    void PoolObject(TimeAdd* obj, float time);
    /// Destroys every live bonus and empties listAddTime, silently.
    void PoolObject();
    /// Wobbles (`isShake`) or calms the first live bonus on cell (i, j); nothing when there is none.
    void Effect(int i, int j, bool isShake);
    /// Live bonuses (the dump).
    int LiveCount() const;
};
