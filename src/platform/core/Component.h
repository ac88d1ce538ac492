#pragma once
#include <cstddef>
#include <cstdint>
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

    /// Whether the freeing of this component may wait for a later frame once it is destroyed.
    /// It is then retired at the end of the frame instead (its Refs read empty, it leaves the
    /// instance lists, and its object leaves the scene), and its destructor runs within a few
    /// frames, or at once on a scene change or reset. When every component of a destroyed
    /// subtree can wait, the subtree is retired whole and leaves the world's update and timer
    /// lists only when it is freed (inactive and doomed, it is neither updated nor called back
    /// meanwhile). Asked at the end of the frame, after OnDisable; it must run no game code.
    /// Only a class whose destructor and members do nothing but free their own storage may
    /// answer true, and only for itself: a final class, or one that answers true for its exact
    /// type alone, so that a subclass never inherits the answer unchecked.
    virtual bool ReclaimLater() const { return false; }
    /// Whether its OnDisable may be left out when it is destroyed, because nothing outside it
    /// would see it (it only drops state that goes with it anyway). When that holds for every
    /// component of a destroyed subtree, the subtree just turns inactive, without OnDisable
    /// calls. Asked at the end of the frame, before any OnDisable of that destruction; it must
    /// run no game code. A class without an OnDisable of its own is quiet anyway.
    virtual bool QuietWhenDestroyed() const { return false; }
    /// QuietWhenDestroyed() && ReclaimLater(), asked together when a destroyed subtree would
    /// otherwise call its OnDisable: a class that answers both from the same state looks once.
    virtual bool QuietAndReclaimLater() const { return QuietWhenDestroyed() && ReclaimLater(); }

private:
    friend class GameObject;
    friend class World;
    template <class>
    friend class InstanceList;
    /// The instance list this component is in (InstanceList records it), left when it retires.
    void (*leaveList)(std::size_t& slot) = nullptr;
    std::size_t* listSlot = nullptr;
    GameObject* owner = nullptr;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool enableNotified = false;  ///< OnEnable has been sent and not yet matched by OnDisable.
    bool destroyMarked = false;   ///< Destroy was called on this component: no more Update.
    bool timersSet = false;       ///< It has called Invoke/InvokeRepeating: the timer list may name it.
    bool registered = false;      ///< Counted among the world's live components.
    static constexpr unsigned HOOK_AWAKE = 1, HOOK_ON_ENABLE = 2, HOOK_START = 4, HOOK_UPDATE = 8,
                              HOOK_ON_DISABLE = 16, HOOK_PAUSE = 32;
    static constexpr unsigned ALL_HOOKS = HOOK_AWAKE | HOOK_ON_ENABLE | HOOK_START | HOOK_UPDATE | HOOK_ON_DISABLE | HOOK_PAUSE;
    /// Which of Awake, OnEnable, Start, Update, OnDisable and OnApplicationPause its class has of
    /// its own (all, when unknown).
    std::uint8_t hooks = ALL_HOOKS;
    static constexpr size_t NO_SLOT = static_cast<size_t>(-1);
    size_t pauseSlot = NO_SLOT;   ///< Index in the world's pause list, for O(1) removal; NO_SLOT when on none.
    size_t updateSlot = NO_SLOT;  ///< Index in the world's update list; NO_SLOT once known to have no Update.
};
