/*
 * Makes one-shot effects from named templates and destroys them on request, at once or later.
 * Nothing is reused and no list of copies is kept: the object's name alone decides whether
 * PoolObject accepts it.
 */
#include "items/Pools.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/time/CallLater.h"
#include "platform/time/TweenEngine.h"

Pools* Pools::instance = nullptr;

void Pools::Awake() { instance = this; }

Pools::~Pools() {
    if (instance == this) instance = nullptr;
}

GameObject* Pools::GetObjectForType(const std::string& objectType) {
    // The first match wins, so a second template with the same name would never be copied.
    for (const Prefab& prefab : objectPrefabs)
        if (prefab.name == objectType) return Instantiate(prefab, &gameObject());
    Log::Error("Pools: no template named '" + objectType + "'");
    return nullptr;
}

bool Pools::IsTemplateName(const std::string& name) const {
    for (const Prefab& prefab : objectPrefabs)
        if (prefab.name == name) return true;
    return false;
}

void Pools::PoolObject(GameObject* obj, float time) {
    // Depends on the copy still bearing its template's name; a renamed one is ignored.
    if (!obj || !IsTemplateName(obj->name)) return;
    if (time == 0) {
        Destroy(obj);
        return;
    }
    CallLater(time, this, obj, [](Pools*, GameObject* o) { Destroy(o); });
}
