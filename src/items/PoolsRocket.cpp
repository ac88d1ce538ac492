/*
 * Keeps resting rockets and flying ones in two separate lists. Firing a rocket launches up to four
 * fliers from its place and then removes it. Each flier comes back through PoolObject(RocketFly*),
 * and when the last one is gone the flying flag is cleared and Manager is asked to check whether
 * play can go on.
 */
#include "items/PoolsRocket.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "board/Data.h"
#include "items/Rocket.h"
#include "items/RocketFly.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/time/CallLater.h"
#include "platform/time/TweenEngine.h"
#include "play/Manager.h"

PoolsRocket* PoolsRocket::instance = nullptr;

namespace {
// Makes one object under the pool and appends it to its list; a failed copy leaves the list
// unchanged. `what` only serves the label, such as "PoolsRocket (rocket)".
template <class T>
T* MakeItem(const Prefab& prefab, GameObject& parent, std::vector<Ref<T>>& list, const char* what) {
    T* item = InstantiateComponent<T>(prefab, &parent, std::string("PoolsRocket (") + what + ")");
    if (!item) return nullptr;
    list.emplace_back(item);
    return item;
}
}  // namespace

void PoolsRocket::Awake() { instance = this; }

PoolsRocket::~PoolsRocket() {
    if (instance == this) instance = nullptr;
}

Rocket* PoolsRocket::GetRocket() { return MakeItem(objectPrefab, gameObject(), pooledObjects, "rocket"); }

RocketFly* PoolsRocket::GetRocketFly() {
    return MakeItem(rocketFlyPrefabs, gameObject(), rocketFlyObjects, "flying rocket");
}

void PoolsRocket::PoolObject(Rocket* obj, float time) {
    if (!obj) return;
    if (time == 0) {
        Fire(obj);
        return;
    }
    CallLater(time, this, obj, [](PoolsRocket* pool, Rocket* rocket) { pool->Fire(rocket); });
}

void PoolsRocket::Fire(Rocket* obj) {
    SoundManager::PlayRocketFight();
    // Shared by all the fliers, 4 units nearer than the rocket: a rocket at z 1 launches them from
    // z -3.
    const Vec3 from = obj->transform().position() - Vec3{0, 0, 4};
    for (int z = 0; z < 4; ++z) {
        RocketFly* fly = GetRocketFly();
        if (!fly) break;
        // The fliers get the same start and cell; only z, from 0 to 3, tells them apart.
        fly->SetTranform(from, obj->IRocket, obj->JRocket, z);
        fly->Fly(1);
    }
    std::erase_if(pooledObjects, [obj](const Ref<Rocket>& r) { return !r || r.Get() == obj; });
    // Ends the tweens tied to the rocket before its object is destroyed.
    TweenEngine::Kill(&obj->gameObject());
    Destroy(&obj->gameObject());
}

void PoolsRocket::PoolObject(RocketFly* fly) {
    if (!fly) return;
    // Entries whose object went with the scene are dropped too, so the last landing is noticed.
    std::erase_if(rocketFlyObjects, [fly](const Ref<RocketFly>& f) { return !f || f.Get() == fly; });
    Destroy(&fly->gameObject());
    // The list is shared by all rockets fired. With two rockets and eight fliers in the air, the
    // first seven landings stop here and the eighth goes on.
    if (!rocketFlyObjects.empty()) return;
    // Cleared before the call below, so CheckAbilitiContinue runs with the flag already false.
    Data::isHaveRocketFly = false;
    if (Manager::instance) Manager::instance->CheckAbilitiContinue();
}

// Removes resting rockets without firing them. Fliers in the air stay listed and still land
// through the overload above.
void PoolsRocket::PoolObject() {
    for (const Ref<Rocket>& r : pooledObjects) {
        if (!r) continue;
        TweenEngine::Kill(&r->gameObject());
        Destroy(&r->gameObject());
    }
    pooledObjects.clear();
}

void PoolsRocket::Effect(int i, int j, bool isShake) {
    for (const Ref<Rocket>& r : pooledObjects) {
        if (!r || r->IRocket != i || r->JRocket != j) continue;
        if (isShake)
            r->Shake();
        else
            r->Idle();
        return;
    }
}

int PoolsRocket::LiveCount() const {
    // Generic, because the two lists hold different Ref types.
    const auto alive = [](const auto& ref) { return ref.IsAlive(); };
    return static_cast<int>(std::count_if(pooledObjects.begin(), pooledObjects.end(), alive) +
                            std::count_if(rocketFlyObjects.begin(), rocketFlyObjects.end(), alive));
}
