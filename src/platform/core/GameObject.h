#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/ChildList.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Slab.h"
#include "platform/core/Transform.h"

class Scene;

namespace detail {
/// Takes `object` out of an owning list of objects (children or a scene's roots), keeping the
/// order of the rest; nullptr when absent. Searched from both ends at once: what leaves a list
/// is mostly what was made last, or the oldest of a wave (a pool destroys what it handed out,
/// first to last).
template <class List>
std::unique_ptr<GameObject> TakeOut(List& list, const GameObject* object) {
    auto take = [&list](size_t at) {
        if constexpr (requires { list.TakeAt(at); }) {
            return list.TakeAt(at);
        } else {
            std::unique_ptr<GameObject> owned = std::move(list[at]);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
            return owned;
        }
    };
    for (size_t lo = 0, hi = list.size(); lo < hi; ++lo) {
        if (list[--hi].get() == object) return take(hi);
        if (list[lo].get() == object) return take(lo);
    }
    return std::unique_ptr<GameObject>();
}

/// `component` as a T, or nullptr: dynamic_cast with the usual case first. A component of
/// exactly class T is told by its type record, or else its type's name record (one comparison
/// of addresses each); anything else, a subclass of T included, goes through dynamic_cast as before.
template <class T>
T* As(Component* component) {
    if constexpr (std::is_base_of_v<Component, T>) {
        const std::type_info& type = typeid(*component);
        if (&type == &typeid(T) || type.name() == typeid(T).name()) return static_cast<T*>(component);
    }
    return dynamic_cast<T*>(component);
}
}  // namespace detail

/// A named node of the scene hierarchy. Owns its components and its children.
class GameObject final : public Object {
public:
    /// By reference, so a name made once (a template's) is copied once, not moved along.
    explicit GameObject(const std::string& name);
    explicit GameObject(std::string&& name = "GameObject");
    ~GameObject() override;

    std::string name;     ///< Template or scene name; lookups by name use it.
    std::string tag;      ///< Free text; CompareTag tests equality, HasTagPart containment.
    int layer = 0;        ///< 0..31, for the point pick's layer mask.
    Transform transform;  ///< Placement relative to the parent.

    /// Makes an object at the root of the active scene, or under `parent`.
    static GameObject* Create(const std::string& name, GameObject* parent = nullptr);
    static GameObject* Create(std::string&& name, GameObject* parent = nullptr);

    bool activeSelf() const { return isActive; }
    /// Active itself and every parent active; kept up to date on every change, so no walk.
    bool activeInHierarchy() const { return inHierarchy; }
    void SetActive(bool active);

    bool CompareTag(std::string_view t) const { return tag == t; }
    bool HasTagPart(std::string_view part) const { return tag.find(part) != std::string::npos; }

    GameObject* parent() const { return parentObject; }
    const ChildList& children() const { return childObjects; }
    /// Moves this object under `newParent` (nullptr: its scene's root).
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    /// Moves this object to the end of its parent's children (or of its scene's roots), where
    /// taking it out and putting it back would leave it; nothing else changes.
    void SetAsLastSibling();
    /// A direct child by name, or a descendant by "a/b/c" path; nullptr if absent.
    GameObject* Find(std::string_view path) const;
    /// A descendant (depth first) with this name; nullptr if absent.
    GameObject* FindDeep(std::string_view name) const;
    /// The scene that holds this object's root.
    Scene* scene() const;
    /// Destroy has been called on it or a parent: the object goes away at the end of the frame.
    /// From then on its components get no Update.
    bool isDestroying() const { return destroying; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        T* component = new T(std::forward<Args>(args)...);
        Attach(component, HooksOf<T>());
        return component;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (T* t = detail::As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : childObjects)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components)
            if (T* t = detail::As<T>(c.get())) out.push_back(t);
        for (const auto& child : childObjects) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    const SlabVector<std::unique_ptr<Component>>& Components() const { return components; }

private:
    friend class World;
    friend class Scene;
    /// Whether class T has a `Hook` of its own (or one this code cannot see), told by the
    /// class the member belongs to.
#define POLYGEM_OWN_HOOK(T, Hook, ...)                                                        \
    [] {                                                                                       \
        if constexpr (requires { &T::Hook; }) {                                                \
            return !std::is_same_v<decltype(&T::Hook), void (Component::*)(__VA_ARGS__)>;      \
        } else {                                                                               \
            return true;                                                                       \
        }                                                                                      \
    }()
    /// The engine calls class T has of its own: the world skips the rest (a class that keeps
    /// the base Update never goes on the update list; one with neither Start nor Update waits
    /// for no Start; one without OnApplicationPause is not on the pause list).
    template <class T>
    static constexpr unsigned HooksOf() {
        return (POLYGEM_OWN_HOOK(T, Awake) ? Component::HOOK_AWAKE : 0u) |
               (POLYGEM_OWN_HOOK(T, OnEnable) ? Component::HOOK_ON_ENABLE : 0u) |
               (POLYGEM_OWN_HOOK(T, Start) ? Component::HOOK_START : 0u) |
               (POLYGEM_OWN_HOOK(T, Update) ? Component::HOOK_UPDATE : 0u) |
               (POLYGEM_OWN_HOOK(T, OnDisable) ? Component::HOOK_ON_DISABLE : 0u) |
               (POLYGEM_OWN_HOOK(T, OnApplicationPause, bool) ? Component::HOOK_PAUSE : 0u);
    }
#undef POLYGEM_OWN_HOOK
    /// Takes ownership of a new component of this object.
    void Attach(Component* component, unsigned hooks);
    /// Sets the hierarchy flag of this subtree, then sends OnEnable/OnDisable through it.
    void PropagateActive(bool nowActive);
    void MarkHierarchy(bool nowActive);
    template <bool NowActive>
    void NotifyActive();
    /// Sets the destroying flag of this subtree: marked itself or under a doomed parent.
    void MarkDoomed(bool parentDoomed);
    std::unique_ptr<Component> DetachComponent(Component* component);
    /// This object and every parent sit at the origin, unturned and unscaled (true for none).
    static bool AtOrigin(const GameObject* object);
    /// `object` has been destroyed and waits to be freed (logged for `call`); false for none.
    static bool Retired(const GameObject* object, const char* call) {
        return object && object->destroying && !object->LifeRecord()->object && LogRetired(*object, call);
    }
    static bool LogRetired(const GameObject& object, const char* call);
    /// Puts a new object under `parent`, or at the root of the active scene.
    static GameObject* Place(GameObject* object, GameObject* parent);

    bool isActive = true;
    bool inHierarchy = true;  ///< isActive and the parent's inHierarchy.
    bool destroying = false;     ///< Marked itself or under a marked parent (or being destructed).
    bool destroyMarked = false;  ///< Destroy was called on this object itself.
    GameObject* parentObject = nullptr;
    Scene* ownerScene = nullptr;  ///< Set on roots only.
    SlabVector<std::unique_ptr<Component>> components;
    ChildList childObjects;
};

/// Marks an object (and its children) for destruction at the end of this frame.
void Destroy(GameObject* object);
/// Marks one component for destruction at the end of this frame.
void Destroy(Component* component);
template <class T>
void Destroy(const Ref<T>& ref) {
    if (T* t = ref.Get()) Destroy(t);
}
