#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class Scene;

/// The engine's object registry: scenes, the component list in creation order, deferred Awake,
/// Start before the first Update, timers, and destruction at the end of the frame.
/// One instance for the process; the frame loop in app/ calls the steps in order.
class World {
public:
    /// Inline: nearly every engine call starts here.
    static World& Get() {
        static World world;
        return world;
    }
    ~World();

    Scene& ActiveScene();
    Scene& PersistentScene();

    /// Runs Start on components that became active since the last call.
    void RunStarts();
    /// Calls Update on every active, enabled, started component, in creation order.
    void RunUpdates();
    /// Fires due timers of Component::Invoke / InvokeRepeating; `now` is scaled game time.
    void RunTimers(double now);
    /// Destroys what Destroy marked this frame. Components that may be reclaimed later (and
    /// every object shell) are retired instead, and freed a few at a time in later calls.
    void FlushDestroyed();
    /// Frees every retired object and component now (scene change, reset).
    void ReclaimAll();
    /// Retired objects and components not yet freed (diagnostics, tests).
    size_t RetiredCount() const { return retiredWeight; }
    /// Most retired objects and components freed by one FlushDestroyed.
    static constexpr size_t RECLAIM_PER_FRAME = 32;
    /// Sends OnApplicationPause(paused) to every live component that has one.
    void BroadcastPause(bool paused);

    /// Replaces the active scene with an empty one of this name; the old one is destroyed now.
    Scene& ReplaceActiveScene(const std::string& name);
    /// Moves a root object from one scene to another; its components are untouched.
    void MoveRoot(Scene& from, Scene& to, GameObject* root);
    /// Destroys every object of every scene, timers included (tests and shutdown).
    void Reset();

    /// While a build scope is open, Awake/OnEnable of new components wait until it closes, so a
    /// template or scene builder can set fields before Awake sees them.
    void BeginBuild() {
        if (buildDepth++ == 0) awakeFrom = pendingAwake.size();
    }
    void EndBuild();

    /// Counts a new component among the live ones and puts it on the update and pause lists
    /// unless its class is known to have no Update or no OnApplicationPause (its `hooks`).
    /// Inline: every component made passes here.
    void Register(Component* component) {
        component->registered = true;
        ++liveComponents;
        if (component->hooks & Component::HOOK_PAUSE) {
            component->pauseSlot = pausers.size();
            pausers.push_back(component);
            ++livePausers;
        }
        if (!(component->hooks & Component::HOOK_UPDATE)) return;
        // A component that may have an Update starts on the update list; the base Update takes
        // it off on its first call.
        component->updateSlot = updaters.size();
        updaters.push_back(component);
        ++liveUpdaters;
    }
    void Unregister(Component* component);
    /// Takes a component off the update list: its class has no Update of its own.
    void DropUpdate(Component* component);
    void MarkForDestroy(GameObject* object);
    void MarkForDestroy(Component* component);
    void AddTimer(Component* owner, std::function<void()> fn, double delay, double period, bool repeat);
    void CancelTimers(const Component* owner);
    /// Awake (if needed) and OnEnable for a component whose object just became active; inside
    /// a build scope they wait for its end. A class with none of the calls that activation and
    /// deactivation make (a plain renderer) has only its state set, at once: nothing can tell
    /// when that happens.
    void Activate(Component* component) {
        constexpr unsigned calls = Component::HOOK_AWAKE | Component::HOOK_ON_ENABLE | Component::HOOK_START |
                                   Component::HOOK_UPDATE | Component::HOOK_ON_DISABLE;
        if (buildDepth > 0 && (component->hooks & calls)) {
            pendingAwake.push_back(component);
        } else {
            ActivateNow(component);
        }
    }
    /// OnDisable for a component whose object just became inactive or that was disabled.
    /// Inline: whole subtrees are disabled component by component.
    void Deactivate(Component* component) {
        if (!component->enableNotified) return;
        component->enableNotified = false;
        if (component->hooks & Component::HOOK_ON_DISABLE) component->OnDisable();
    }
    /// Number of live components (diagnostics).
    size_t ComponentCount() const;
    /// Number of components still on the update list (diagnostics).
    size_t UpdaterCount() const { return liveUpdaters; }

private:
    World();
    struct Timer {
        Ref<Component> owner;
        const Component* ownerKey;
        std::function<void()> fn;
        double due;
        double period;
        bool repeat;
        bool cancelled;
    };
    /// Entries reserved up front in the per-component lists (a play scene holds about 600 at
    /// its busiest); they still grow past it when needed.
    static constexpr size_t LIST_ROOM = 1024;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    /// Compacts the lists once enough slots are empty (or `always`); never while they are walked.
    void Compact(bool always);

    size_t liveComponents = 0;
    /// Creation order; components whose class may have an OnApplicationPause. Emptied slots
    /// are nullptr until compacted.
    std::vector<Component*> pausers;
    size_t livePausers = 0;
    /// Creation order; components that may have an Update. Emptied slots are nullptr until compacted.
    std::vector<Component*> updaters;
    size_t liveUpdaters = 0;
    int walking = 0;  ///< RunUpdates or BroadcastPause is walking the lists.
    inline void ActivateNow(Component* component);
    /// Empties the entries of a component that goes while it waits for the end of a build.
    void ForgetAwake(const Component* component);
    std::vector<Ref<Component>> pendingStart;
    /// Components waiting for the end of the open builds. Plain pointers: a component that goes
    /// meanwhile empties its entries (Unregister), and the list is empty outside builds.
    std::vector<Component*> pendingAwake;
    std::vector<Ref<GameObject>> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
    /// Takes the queued components out of `queue` to be worked through, leaving it a spare
    /// (emptied) list, so queuing in steady play reuses capacity instead of allocating.
    std::vector<Ref<Component>> TakeQueue(std::vector<Ref<Component>>& queue);
    /// Hands a worked-through list back as a spare.
    void ReturnQueue(std::vector<Ref<Component>>& list);
    std::vector<std::vector<Ref<Component>>> spareQueues;
    std::vector<Timer> timers;
    /// Takes apart a destroyed object's subtree in the order its destructor would: children
    /// (newest first), then its components (newest first), then the object itself. Components
    /// that cannot wait are destroyed on the spot; the rest, and the object, are retired. A
    /// subtree made only of components that can wait, and small enough to be freed in one
    /// frame, is retired whole, as one item: nothing in it runs code when it is freed.
    void RetireTree(std::unique_ptr<GameObject> object);
    /// No component of `object`'s active subtree that heard OnEnable has an OnDisable anyone
    /// would see: destroying it then only needs its hierarchy flag turned off.
    static bool GoesQuietly(const GameObject& object);
    /// Whether deactivating `component`'s object now would call its OnDisable (see Deactivate).
    static bool HearsOnDisable(const Component& component) {
        return component.enabled() && component.enableNotified && (component.hooks & Component::HOOK_ON_DISABLE);
    }
    void RetireComponent(std::unique_ptr<Component> component);
    /// Retires a destroyed object's subtree whole, in one walk, when nothing in it would hear
    /// OnDisable and it can be retired as one item (EmptyRefsIfWhole); false, with nothing
    /// changed, when it cannot.
    bool RetireWholeQuietly(GameObject& object);
    /// Retires a subtree EmptyRefsIfWhole has emptied, `left` being what it left of the budget.
    void RetireWhole(std::unique_ptr<GameObject> object, size_t left);
    /// Empties the Refs of `object`'s subtree, which can then be retired as one item, when every
    /// component in it can wait and it holds at most `budget` objects and components; returns
    /// what is left of `budget`, and its components in instance lists are added to `listed`.
    /// `active`: the subtree is still active and turns inactive on the way, which needs every
    /// component that would hear OnDisable to go quietly. NO_ROOM when it cannot: some Refs
    /// and flags have then been changed on the way, up to `stoppedAt`; the questions asked run
    /// no game code, so none was seen so.
    size_t EmptyRefsIfWhole(GameObject& object, bool active, size_t budget);
    static constexpr size_t NO_ROOM = static_cast<size_t>(-1);
    /// Undoes what EmptyRefsIfWhole(object, active, …) changed up to `stoppedAt` (all of it when
    /// that is nullptr); true at `stoppedAt`.
    bool GiveBackRefs(GameObject& object, bool active);
    const Object* stoppedAt = nullptr;
    /// What retiring a component does before its freeing: Refs empty, off every list.
    void Leave(Component& component);
    void Retire(std::unique_ptr<Object> item, size_t weight);
    /// Frees retired items, oldest first, while they add up to at most `count` objects and
    /// components.
    void Reclaim(size_t count);
    struct Retired {
        std::unique_ptr<Object> item;
        size_t weight;  ///< Objects and components freed with it.
    };
    std::vector<Retired> retired;  ///< Retired, waiting to be freed, oldest first.
    size_t reclaimed = 0;          ///< Leading entries of `retired` already freed.
    size_t retiredWeight = 0;      ///< Objects and components in `retired` not yet freed.
    std::vector<Component*> listed;  ///< Scratch of RetireTree: what leaves an instance list.
    double timerNow = 0;
    int buildDepth = 0;
    /// Where the outermost open build's components start in pendingAwake. A build opened while
    /// an earlier one's components are activated (an Awake that instantiates) works through its
    /// own tail of the list, then hands the rest back to the earlier one.
    size_t awakeFrom = 0;
};

// Inline: the end of every build runs it for each new component.
inline void World::ActivateNow(Component* c) {
    if (!c->awoken) {
        c->awoken = true;
        if (c->hooks & Component::HOOK_AWAKE) c->Awake();
    }
    if (c->enabled() && !c->enableNotified && c->gameObject().activeInHierarchy()) {
        c->enableNotified = true;
        if (c->hooks & Component::HOOK_ON_ENABLE) c->OnEnable();
        // Start comes before the first Update; a class with neither has nothing to wait for.
        if (!c->started && (c->hooks & (Component::HOOK_START | Component::HOOK_UPDATE))) pendingStart.emplace_back(c);
    }
}

/// Defers Awake of components created inside it until it ends (see World::BeginBuild).
class BuildScope {
public:
    BuildScope() { World::Get().BeginBuild(); }
    ~BuildScope() { World::Get().EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};
