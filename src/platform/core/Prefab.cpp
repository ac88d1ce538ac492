/*
 * Builds objects by running a template's builder on a fresh GameObject, and keeps a table of
 * templates by name for lookup.
 */
#include "platform/core/Prefab.h"

#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

GameObject* Instantiate(const Prefab& prefab, GameObject* parent) {
    if (!prefab.build) {
        Log::Error("Instantiate: empty template '" + prefab.name + "'");
        return nullptr;
    }
    BuildScope scope;
    GameObject* object = GameObject::Create(prefab.name, parent);
    prefab.build(*object);
    return object;
}

GameObject* Instantiate(const Prefab& prefab, Vec3 worldPosition, GameObject* parent) {
    // Forwarded for its error log and nullptr, so the code below always has an object to place.
    if (!prefab.build) return Instantiate(prefab, parent);
    // This outer scope stays open across the nested call and its own scope, until the position is
    // set.
    BuildScope scope;
    GameObject* object = Instantiate(prefab, parent);
    object->transform.SetPosition(worldPosition);
    return object;
}

namespace Prefabs {
namespace {
std::map<std::string, Prefab>& Table() {
    static std::map<std::string, Prefab> table;
    return table;
}
}  // namespace

void Register(Prefab prefab) {
    std::string key = prefab.name;
    // A name already in the table has its template replaced.
    Table()[key] = std::move(prefab);
}

const Prefab& Find(const std::string& name) {
    // Static, so the returned reference outlives the call.
    static const Prefab empty;
    auto it = Table().find(name);
    if (it == Table().end()) {
        Log::Error("No template named '" + name + "'");
        return empty;
    }
    return it->second;
}

bool Has(const std::string& name) { return Table().count(name) != 0; }

void Clear() { Table().clear(); }

}  // namespace Prefabs
