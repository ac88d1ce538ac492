#pragma once
#include <functional>
#include <string>

#include "platform/core/Math.h"

class GameObject;

/// A template: a named builder that fills a fresh object with components and children.
struct Prefab {
    std::string name;                          ///< Carried by every instance.
    std::function<void(GameObject&)> build;    ///< Adds components and children; Awake runs after it.
    explicit operator bool() const { return static_cast<bool>(build); }
};

/// Makes a fresh object from a template, under `parent` (or at the root of the active scene).
/// Awake of the new components runs once the builder has finished. Returns nullptr for an empty template.
GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
/// As above, then places the object at a world position.
GameObject* Instantiate(const Prefab& prefab, Vec3 worldPosition, GameObject* parent = nullptr);

/// Templates registered by name, for code that picks them by name.
namespace Prefabs {
void Register(Prefab prefab);
/// The template of this name, or an empty one (logged) when unknown.
const Prefab& Find(const std::string& name);
bool Has(const std::string& name);
void Clear();
}  // namespace Prefabs

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

/// Makes an object from a template and returns its component T. When the template is empty or
/// its object has no T, logs (naming `who`), destroys what was made and returns nullptr.
template <class T>
T* InstantiateComponent(const Prefab& prefab, GameObject* parent, const std::string& who) {
    GameObject* made = Instantiate(prefab, parent);
    T* component = made ? made->GetComponent<T>() : nullptr;
    if (!component) {
        Log::Error(who + ": the template '" + prefab.name + "' is missing or lacks its component");
        if (made) Destroy(made);
    }
    return component;
}
