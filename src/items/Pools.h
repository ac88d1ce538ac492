#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

class GameObject;

/// The template factory of one-shot effects: copies a named template on request and destroys
/// the copy again, at once or after a delay.
class Pools : public Component {
public:
    /// The factory of the current play scene (a later one replaces the reference).
    static Pools* instance;
    /// The templates, told apart by name: "0" … "5" (break effects), "Explosive", "Suggest".
    std::vector<Prefab> objectPrefabs;

    void Awake() override;
    ~Pools() override;

    /// A fresh copy of the first template named exactly `objectType`, parented under the pool;
    /// nullptr (logged) and nothing made when no template has that name.
    GameObject* GetObjectForType(const std::string& objectType);
    /// Destroys `obj` now (`time` 0) or after `time` real seconds, but only when its name is the
    /// name of one of the templates; any other object is left alive.
    void PoolObject(GameObject* obj, float time);

private:
    /// Some template is named `name`.
    bool IsTemplateName(const std::string& name) const;
};
