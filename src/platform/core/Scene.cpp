/*
 * Owns the root objects of a scene, finds objects by path and hands roots in and out, keeping each
 * root's ownerScene in step.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"

Scene::~Scene() { Clear(); }

GameObject* Scene::Find(const std::string& path) const {
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (const auto& root : roots) {
        if (root->name != head) continue;
        if (slash == std::string::npos) return root.get();
        // For "a/b/c", root "a" searches for "b/c"; if it fails, later roots of the same name are
        // tried.
        if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void Scene::Clear() {
    // Destroy newest first so later objects, which may refer to earlier ones, go first.
    while (!roots.empty()) {
        // Taken off the list before it is destroyed, so destructors that read the roots do not
        // meet it.
        std::unique_ptr<GameObject> last = std::move(roots.back());
        roots.pop_back();
        last.reset();
    }
}

void Scene::AddRoot(std::unique_ptr<GameObject> object) {
    object->ownerScene = this;
    object->parentObject = nullptr;
    roots.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* object) {
    std::unique_ptr<GameObject> owned = detail::TakeOut(roots, object);
    if (owned) owned->ownerScene = nullptr;
    return owned;
}
