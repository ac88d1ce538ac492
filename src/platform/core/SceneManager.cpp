/*
 * Keeps builders by name and fills a fresh active scene by running one. LoadScene only notes a
 * name. ApplyPendingLoad later hands it to LoadSceneNow, so the old scene is not cleared under its
 * own running code.
 */
#include "platform/core/SceneManager.h"

#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

namespace SceneManager {
namespace {
std::map<std::string, Builder>& Registry() {
    static std::map<std::string, Builder> registry;
    return registry;
}
std::string pending;
bool hasPending = false;
}  // namespace

void RegisterScene(const std::string& name, Builder builder) { Registry()[name] = std::move(builder); }

bool HasScene(const std::string& name) { return Registry().count(name) != 0; }

void LoadScene(const std::string& name) {
    // A later request before the load overwrites this one: the last name wins.
    pending = name;
    hasPending = true;
}

bool LoadSceneNow(const std::string& name) {
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        Log::Error("Scene '" + name + "' is not registered");
        return false;
    }
    Builder builder = it->second;  // copy: the builder may register scenes
    Scene& scene = World::Get().ReplaceActiveScene(name);
    BuildScope scope;
    builder(scene);
    return true;
}

void ApplyPendingLoad() {
    if (!hasPending) return;
    // Cleared first, so a LoadScene made by the builder stays pending for the next call.
    hasPending = false;
    LoadSceneNow(pending);
}

const std::string& ActiveSceneName() { return World::Get().ActiveScene().name; }

Scene& GetActiveScene() { return World::Get().ActiveScene(); }

// Climbs to the root first, as MoveRoot takes roots: a child brings its whole tree along.
void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    while (object->parent()) object = object->parent();
    Scene* from = object->scene();
    Scene& to = World::Get().PersistentScene();
    if (!from || from == &to) return;
    World::Get().MoveRoot(*from, to, object);
}

void ClearRegistry() {
    Registry().clear();
    hasPending = false;
}

}  // namespace SceneManager
