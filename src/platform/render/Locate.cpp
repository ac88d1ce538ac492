/*
 * Finds objects by name with a depth-first search of the scene trees, and maps an object to a
 * screen pixel through its canvas or, without one, the main camera.
 */
#include "platform/render/Locate.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"

namespace {
GameObject* FindIn(const GameObject& root, const std::string& name, bool activeOnly) {
    if (root.name == name && (!activeOnly || root.activeInHierarchy())) return const_cast<GameObject*>(&root);
    for (const auto& child : root.children())
        if (GameObject* found = FindIn(*child, name, activeOnly)) return found;
    return nullptr;
}
}  // namespace

namespace Locate {

GameObject* Object(const std::string& name) {
    World& world = World::Get();
    // The active pass covers both scenes first, so an active match in the persistent scene beats
    // an inactive one in the active scene.
    for (bool activeOnly : {true, false})
        for (Scene* scene : {&world.ActiveScene(), &world.PersistentScene()})
            for (const auto& root : scene->Roots())
                if (GameObject* found = FindIn(*root, name, activeOnly)) return found;
    return nullptr;
}

bool ScreenPoint(const GameObject& object, Vec2& out) {
    const UIPlacement p = UILayout::Place(object);
    if (p.canvas) {
        out = UILayout::ScreenRect(object).Center();
        return true;
    }
    if (const Camera* cam = Camera::main()) {
        out = cam->WorldToScreenPoint(object.transform.position());
        return true;
    }
    // Neither a canvas nor a main camera: `out` keeps the caller's value.
    return false;
}

}  // namespace Locate
