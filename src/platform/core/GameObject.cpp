/*
 * Builds and changes the object tree, in which parents own their children and hold them in order,
 * while root objects are handed to a scene. Two cached flags follow the tree: inHierarchy (active
 * along with every parent) and destroying (doomed itself or through a parent). Each change to an
 * object's own state or parent pushes these flags down the subtree, so reading them needs no walk.
 * Flags are settled across the subtree before any component is activated or deactivated, because
 * callbacks may read them or change the tree.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"

GameObject::GameObject(const std::string& objectName) : name(objectName), transform(*this) {}

GameObject::GameObject(std::string&& objectName) : name(std::move(objectName)), transform(*this) {}

GameObject::~GameObject() {
    // Set first, so component destructors run below already read isDestroying() as true.
    destroying = true;
    // Children first, then own components in reverse order of addition.
    while (!childObjects.empty()) childObjects.pop_back();
    while (!components.empty()) components.pop_back();
}

// Inline in both Creates: every object made passes here.
inline GameObject* GameObject::Place(GameObject* object, GameObject* parent) {
    if (parent) {
        object->parentObject = parent;
        // A child made under an inactive parent starts inactive in the hierarchy, so Attach
        // registers its components without activating them.
        object->inHierarchy = parent->inHierarchy;
        object->destroying = parent->destroying;
        parent->childObjects.push_back(std::unique_ptr<GameObject>(object));
    } else {
        World::Get().ActiveScene().AddRoot(std::unique_ptr<GameObject>(object));
    }
    return object;
}

GameObject* GameObject::Create(std::string&& objectName, GameObject* parent) {
    return Place(new GameObject(std::move(objectName)), parent);
}

GameObject* GameObject::Create(const std::string& objectName, GameObject* parent) {
    return Place(new GameObject(objectName), parent);
}

bool GameObject::LogRetired(const GameObject& object, const char* call) {
    // Kept through a raw pointer past its destruction: the object waits to be freed with its
    // subtree, which must neither wake up nor take in or give out children.
    std::string line = "GameObject::";
    line.append(call).append(": '").append(object.name).append("' has been destroyed; ignored");
    Log::Warning(line);
    // Retired returns this value as its own answer, so it must stay true for callers to stop.
    return true;
}

void GameObject::SetActive(bool active) {
    if (isActive == active || Retired(this, "SetActive")) return;
    // Under an inactive parent only isActive changes and no callbacks go out; the new value counts
    // once the parent becomes active.
    const bool parentActive = !parentObject || parentObject->activeInHierarchy();
    isActive = active;
    if (parentActive) PropagateActive(active);
}

void GameObject::PropagateActive(bool nowActive) {
    // The whole subtree's flag first, so callbacks see the new state everywhere.
    MarkHierarchy(nowActive);
    if (nowActive) {
        NotifyActive<true>();
    } else {
        NotifyActive<false>();
    }
}

void GameObject::MarkHierarchy(bool nowActive) {
    inHierarchy = nowActive;
    // A child switched off itself already has inHierarchy false throughout its subtree, whichever
    // way the parent flips, so the walk stops there.
    for (const auto& child : childObjects)
        if (child->isActive) child->MarkHierarchy(nowActive);
}

template <bool NowActive>
void GameObject::NotifyActive() {
    // Components see OnEnable/OnDisable; children that are inactive themselves are unaffected.
    // By index: a callback may add components or children.
    World& world = World::Get();
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->enabled()) continue;
        if constexpr (NowActive) {
            world.Activate(c);
        } else {
            world.Deactivate(c);
        }
    }
    for (size_t i = 0; i < childObjects.size(); ++i)
        if (childObjects[i]->isActive) childObjects[i]->NotifyActive<NowActive>();
}

void GameObject::MarkDoomed(bool parentDoomed) {
    const bool doomed = destroyMarked || parentDoomed;
    // An unchanged flag means the subtree below already agrees. A child destroyed in its own right
    // stays doomed when its parent's doom is lifted.
    if (doomed == destroying) return;
    destroying = doomed;
    for (const auto& child : childObjects) child->MarkDoomed(doomed);
}

bool GameObject::AtOrigin(const GameObject* object) { return !object || object->transform.AtOrigin(); }

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parentObject || Retired(this, "SetParent") || Retired(newParent, "SetParent")) return;
    for (GameObject* p = newParent; p; p = p->parentObject)
        if (p == this) return;  // would make a cycle
    // Under parents placed exactly at the origin, unturned and unscaled (the root counts as
    // such), local values are world values: nothing to carry over.
    const bool carry = worldPositionStays && !(AtOrigin(parentObject) && AtOrigin(newParent));
    // World values have to be read while the old parent chain is still in place.
    const Vec3 worldPos = carry ? transform.position() : Vec3{};
    const float worldRot = carry ? transform.rotation() : 0.0f;
    const Vec3 worldScale = carry ? transform.lossyScale() : Vec3{};
    const bool wasActive = activeInHierarchy();
    // Looked up before the object is detached, since scene() climbs to the root through the parent
    // links. If the root has no scene, the active one is used.
    Scene* home = scene() ? scene() : &World::Get().ActiveScene();

    std::unique_ptr<GameObject> self;
    if (parentObject) {
        // Nothing has been changed up to here, so failing to find the object in its list leaves
        // the tree as it was.
        self = detail::TakeOut(parentObject->childObjects, this);
        if (!self) return;
    } else {
        self = home->TakeRoot(this);
        if (!self) return;
    }
    parentObject = newParent;
    if (newParent) {
        // Only roots carry a scene pointer; scene() reads it from the root alone.
        ownerScene = nullptr;
        newParent->childObjects.push_back(std::move(self));
    } else {
        home->AddRoot(std::move(self));
    }
    if (carry) {
        transform.SetPosition(worldPos);
        transform.SetRotation(worldRot);
        if (newParent) {
            const Vec3 ps = newParent->transform.lossyScale();
            // Dividing by the parent's scale keeps the world size: world scale 6 under a parent of
            // 2 gives local 3. An axis where the parent's scale is 0 takes the world value instead
            // of dividing by zero.
            transform.localScale = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                    ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                    ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
        } else {
            transform.localScale = worldScale;
        }
    }
    // Moving under a doomed parent dooms this subtree too, and moving out lifts that unless
    // Destroy was called on the object itself.
    MarkDoomed(parentObject && parentObject->destroying);
    const bool nowActive = isActive && (!parentObject || parentObject->inHierarchy);
    // Left to the end so callbacks see the finished move. Going from one active parent to another
    // sends none.
    if (wasActive != nowActive) PropagateActive(nowActive);
}

GameObject* GameObject::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const auto& child : childObjects) {
        if (child->name != head) continue;
        if (slash == std::string_view::npos) return child.get();
        // For "a/b/c" the head is "a" and the search goes on with "b/c". If this "a" lacks the
        // rest, a later sibling of the same name is tried.
        if (GameObject* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// A child's whole subtree is searched before its next sibling, so a deep match under the first
// child wins over a direct second child. The object's own name is not tested.
GameObject* GameObject::FindDeep(std::string_view objectName) const {
    for (const auto& child : childObjects) {
        if (child->name == objectName) return child.get();
        if (GameObject* found = child->FindDeep(objectName)) return found;
    }
    return nullptr;
}

void GameObject::SetAsLastSibling() {
    if (Retired(this, "SetAsLastSibling")) return;
    if (parentObject) {
        if (auto self = detail::TakeOut(parentObject->childObjects, this)) parentObject->childObjects.push_back(std::move(self));
    } else if (Scene* home = ownerScene) {
        if (auto self = home->TakeRoot(this)) home->AddRoot(std::move(self));
    }
}

// Climbs to the root on each call, so the cost grows with depth.
Scene* GameObject::scene() const {
    const GameObject* root = this;
    while (root->parentObject) root = root->parentObject;
    return root->ownerScene;
}

// AddComponent constructs the component before calling this, so its constructor has no owner yet
// and must not use gameObject() or transform(). Owner, hooks and list entry are set before the
// world hears of the component, so code run on activation can find it through GetComponent.
void GameObject::Attach(Component* component, unsigned hooks) {
    component->owner = this;
    component->hooks = static_cast<std::uint8_t>(hooks);
    if (components.capacity() == 0) components.reserve(2);  // most objects carry one or two
    components.emplace_back(component);
    World& world = World::Get();
    world.Register(component);
    if (activeInHierarchy()) world.Activate(component);
}

std::unique_ptr<Component> GameObject::DetachComponent(Component* component) {
    auto it = std::find_if(components.begin(), components.end(), [component](const auto& c) { return c.get() == component; });
    if (it == components.end()) return nullptr;
    // Moved out before the erase, which would otherwise delete the component. The caller now owns
    // it, and dropping the result destroys it.
    std::unique_ptr<Component> owned = std::move(*it);
    components.erase(it);
    return owned;
}
