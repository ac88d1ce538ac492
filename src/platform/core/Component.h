#pragma once
#include <cstddef>
#include <functional>

#include "platform/core/Object.h"

class GameObject;
class Transform;

/// Behaviour attached to a game object. The engine calls Awake when the object is made (or first
/// activated), Start before the first Update, Update every frame while active and enabled, and
/// OnApplicationPause when the app goes to or returns from the background. Destruction happens at
/// the end of the frame in which Destroy was called (on it, its object or a parent); from that
/// call on it gets no Update. Clean-up goes in the destructor.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;

    bool enabled() const { return isEnabled; }
    void SetEnabled(bool on);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    /// Called every frame while active and enabled. Classes without one are dropped from the
    /// update list the first time this base version runs, so overrides must not call it.
    virtual void Update();
    virtual void OnApplicationPause(bool paused) { (void)paused; }

    /// Calls `fn` once after `delay` seconds of scaled time; dropped if this component is destroyed first.
    void Invoke(std::function<void()> fn, float delay);
    /// Calls `fn` after `firstDelay` seconds, then every `period` seconds, until cancelled or destroyed.
    void InvokeRepeating(std::function<void()> fn, float firstDelay, float period);
    /// Cancels every pending Invoke / InvokeRepeating of this component.
    void CancelInvoke();

private:
    friend class GameObject;
    friend class World;
    GameObject* owner = nullptr;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool enableNotified = false;  ///< OnEnable has been sent and not yet matched by OnDisable.
    bool destroyMarked = false;   ///< Destroy was called on this component: no more Update.
    static constexpr size_t NO_SLOT = static_cast<size_t>(-1);
    size_t worldSlot = NO_SLOT;   ///< Index in the world's component list, for O(1) removal.
    size_t updateSlot = NO_SLOT;  ///< Index in the world's update list; NO_SLOT once known to have no Update.
};
