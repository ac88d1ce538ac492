#include "platform/core/World.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

World::World() : active(std::make_unique<Scene>("")), persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {
    // Room for a busy play scene and its biggest wave of effects, so the first big clear does
    // not regrow these lists in the middle of its frame.
    pausers.reserve(LIST_ROOM / 8);
    updaters.reserve(LIST_ROOM);
    pendingStart.reserve(LIST_ROOM / 8);
    pendingAwake.reserve(LIST_ROOM / 8);
    destroyObjects.reserve(LIST_ROOM / 8);
    destroyComponents.reserve(LIST_ROOM / 8);
    retired.reserve(LIST_ROOM / 4);
}

World::~World() { Reset(); }

Scene& World::ActiveScene() { return *active; }
Scene& World::PersistentScene() { return *persistent; }

void World::Unregister(Component* component) {
    DropUpdate(component);
    if (!pendingAwake.empty()) ForgetAwake(component);
    if (!component->registered) return;
    component->registered = false;
    --liveComponents;
    const size_t slot = component->pauseSlot;
    if (slot >= pausers.size() || pausers[slot] != component) return;
    pausers[slot] = nullptr;
    component->pauseSlot = Component::NO_SLOT;
    --livePausers;
}

void World::DropUpdate(Component* component) {
    const size_t slot = component->updateSlot;
    if (slot >= updaters.size() || updaters[slot] != component) return;
    updaters[slot] = nullptr;
    component->updateSlot = Component::NO_SLOT;
    --liveUpdaters;
}

void World::Compact(bool always) {
    if (walking > 0) return;
    auto compact = [always](std::vector<Component*>& list, size_t live, size_t Component::*slot) {
        if (!always && (list.size() <= 64 || live >= list.size() / 2)) return;
        std::erase(list, nullptr);
        for (size_t i = 0; i < list.size(); ++i) list[i]->*slot = i;
    };
    compact(pausers, livePausers, &Component::pauseSlot);
    compact(updaters, liveUpdaters, &Component::updateSlot);
}

size_t World::ComponentCount() const { return liveComponents; }

void World::EndBuild() {
    if (--buildDepth > 0) return;
    const size_t from = awakeFrom;
    // By index: activation may append (and reallocate) for builds it opens itself.
    for (size_t i = from; i < pendingAwake.size(); ++i)
        if (Component* c = pendingAwake[i]; c && c->gameObject().activeInHierarchy()) ActivateNow(c);
    pendingAwake.resize(std::min(from, pendingAwake.size()));
}

void World::ForgetAwake(const Component* component) {
    for (Component*& c : pendingAwake)
        if (c == component) c = nullptr;
}

std::vector<Ref<Component>> World::TakeQueue(std::vector<Ref<Component>>& queue) {
    std::vector<Ref<Component>> taken;
    taken.swap(queue);
    if (!spareQueues.empty()) {
        queue.swap(spareQueues.back());
        spareQueues.pop_back();
    }
    return taken;
}

void World::ReturnQueue(std::vector<Ref<Component>>& list) {
    constexpr size_t KEPT = 8;  // more than the nesting of builds and starts in practice
    list.clear();
    if (spareQueues.size() < KEPT) spareQueues.push_back(std::move(list));
}

void World::RunStarts() {
    std::vector<Ref<Component>> waiting = TakeQueue(pendingStart);
    for (auto& ref : waiting) {
        Component* c = ref.Get();
        if (!c || c->started) continue;
        if (!c->isActiveAndEnabled()) {
            c->enableNotified = false;  // re-queued when it becomes active again
            continue;
        }
        c->started = true;
        c->Start();
    }
    ReturnQueue(waiting);
}

void World::RunUpdates() {
    // Components added during the walk wait for the next frame; removed ones leave a nullptr.
    // What is marked for destruction (itself, or its object or a parent) is skipped: it goes at
    // the end of this frame and nothing of it is drawn any more.
    ++walking;
    const size_t count = updaters.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = updaters[i];
        if (c && c->started && c->isActiveAndEnabled() && !c->destroyMarked && !c->owner->isDestroying()) c->Update();
    }
    --walking;
}

void World::AddTimer(Component* owner, std::function<void()> fn, double delay, double period, bool repeat) {
    owner->timersSet = true;
    timers.push_back(Timer{Ref<Component>(owner), owner, std::move(fn), Time::time() + delay,
                           period, repeat, false});
}

void World::CancelTimers(const Component* owner) {
    if (!owner->timersSet) return;  // most components never set one: no walk when they go
    for (auto& t : timers)
        if (t.ownerKey == owner) t.cancelled = true;
}

void World::RunTimers(double now) {
    timerNow = now;
    const size_t count = timers.size();
    for (size_t i = 0; i < count; ++i) {
        if (timers[i].cancelled || timers[i].due > now) continue;
        if (!timers[i].owner) {
            timers[i].cancelled = true;
            continue;
        }
        // Move the callback out: it may add timers, which can reallocate the list.
        auto fn = std::move(timers[i].fn);
        fn();
        Timer& t = timers[i];
        if (t.repeat && !t.cancelled) {
            t.fn = std::move(fn);
            t.due += t.period > 0 ? t.period : 0.0;
            if (t.due <= now) t.due = now + std::max(t.period, 0.0);
        } else {
            t.cancelled = true;
        }
    }
    std::erase_if(timers, [](const Timer& t) { return t.cancelled; });
}

void World::MarkForDestroy(GameObject* object) {
    if (object->destroyMarked) return;
    object->destroyMarked = true;
    object->MarkDoomed(true);
    destroyObjects.emplace_back(object);
}

void World::MarkForDestroy(Component* component) {
    component->destroyMarked = true;
    destroyComponents.emplace_back(component);
}

// Beside MarkForDestroy, so a pool destroying a wave pays one call per object.
void Destroy(GameObject* object) {
    if (object) World::Get().MarkForDestroy(object);
}

void Destroy(Component* component) {
    if (component) World::Get().MarkForDestroy(component);
}

void World::FlushDestroyed() {
    Reclaim(RECLAIM_PER_FRAME);  // what retired in earlier frames
    while (!destroyObjects.empty() || !destroyComponents.empty()) {
        // Worked through from a list of its own (what they destroy queues anew), which then
        // goes back with its room, so marking a wave each frame does not grow the list again.
        std::vector<Ref<Component>> comps;
        comps.swap(destroyComponents);
        for (auto& ref : comps) {
            Component* c = ref.Get();
            if (!c) continue;
            Deactivate(c);
            RetireComponent(c->gameObject().DetachComponent(c));
        }
        comps.clear();
        if (destroyComponents.empty()) destroyComponents.swap(comps);
        std::vector<Ref<GameObject>> objects;
        objects.swap(destroyObjects);
        for (auto& ref : objects) {
            GameObject* o = ref.Get();
            if (!o || RetireWholeQuietly(*o)) continue;
            // Item by item: OnDisable first where anyone would hear it, then each part in turn.
            if (o->activeInHierarchy()) {
                if (GoesQuietly(*o)) {
                    o->MarkHierarchy(false);
                } else {
                    o->PropagateActive(false);
                }
            }
            std::unique_ptr<GameObject> owned;
            if (GameObject* p = o->parentObject) {
                owned = detail::TakeOut(p->childObjects, o);
            } else if (o->ownerScene) {
                owned = o->ownerScene->TakeRoot(o);
            }
            if (owned) RetireTree(std::move(owned));
        }
        objects.clear();
        if (destroyObjects.empty()) destroyObjects.swap(objects);
    }
    Compact(false);
}

// Inline: a wave of destruction retires an item per object.
inline void World::Retire(std::unique_ptr<Object> item, size_t weight) {
    retired.push_back({std::move(item), weight});
    retiredWeight += weight;
}

inline void World::RetireWhole(std::unique_ptr<GameObject> o, size_t left) {
    for (Component* c : listed) c->leaveList(*c->listSlot);
    listed.clear();
    o->parentObject = nullptr;
    o->ownerScene = nullptr;
    Retire(std::move(o), RECLAIM_PER_FRAME - left);
}

inline bool World::RetireWholeQuietly(GameObject& o) {
    if (!o.parentObject && !o.ownerScene) return false;
    const bool active = o.inHierarchy;
    const size_t left = EmptyRefsIfWhole(o, active, RECLAIM_PER_FRAME);
    std::unique_ptr<GameObject> owned;
    if (left != NO_ROOM) {
        owned = o.parentObject ? detail::TakeOut(o.parentObject->childObjects, &o) : o.ownerScene->TakeRoot(&o);
        if (!owned) stoppedAt = nullptr;  // not where it says it is: everything goes back
    }
    if (!owned) {
        listed.clear();
        GiveBackRefs(o, active);
        return false;
    }
    RetireWhole(std::move(owned), left);
    return true;
}

void World::RetireTree(std::unique_ptr<GameObject> o) {
    if (const size_t left = EmptyRefsIfWhole(*o, false, RECLAIM_PER_FRAME); left != NO_ROOM) {
        RetireWhole(std::move(o), left);
        return;
    }
    listed.clear();
    GiveBackRefs(*o, false);
    o->destroying = true;
    while (!o->childObjects.empty()) {
        std::unique_ptr<GameObject> child = std::move(o->childObjects.back());
        o->childObjects.pop_back();
        RetireTree(std::move(child));
    }
    while (!o->components.empty()) {
        std::unique_ptr<Component> c = std::move(o->components.back());
        o->components.pop_back();
        RetireComponent(std::move(c));
    }
    // Cut off from the hierarchy: nothing can reach it again, nor reach up from it.
    o->parentObject = nullptr;
    o->ownerScene = nullptr;
    o->life->object = nullptr;
    Retire(std::move(o), 1);
}

bool World::GoesQuietly(const GameObject& o) {
    // The walk PropagateActive(false) would make, asking instead of calling.
    for (const auto& c : o.components)
        if (HearsOnDisable(*c) && !c->QuietWhenDestroyed())
            return false;
    for (const auto& child : o.childObjects)
        if (child->isActive && !GoesQuietly(*child)) return false;
    return true;
}

size_t World::EmptyRefsIfWhole(GameObject& o, bool active, size_t budget) {
    // Refs are emptied and instance lists left now. The world's update and timer lists are
    // left when the subtree is freed: until then it is inactive and doomed, so nothing updates
    // it, and its timers find their owner gone. (An OnDisable could have woken it again: then
    // it is retired item by item.)
    const size_t weight = 1 + o.components.size();
    if (weight > budget || o.inHierarchy != active || !o.destroying) {
        stoppedAt = &o;
        return NO_ROOM;
    }
    budget -= weight;
    for (const auto& c : o.components) {
        // One that would hear OnDisable must go quietly as well as wait.
        const bool heard = active && HearsOnDisable(*c);
        if (!(heard ? c->QuietAndReclaimLater() : c->ReclaimLater())) {
            stoppedAt = c.get();
            return NO_ROOM;
        }
        c->life->object = nullptr;
        if (c->leaveList) listed.push_back(c.get());
    }
    o.life->object = nullptr;
    o.inHierarchy = false;
    for (const auto& child : o.childObjects)
        if ((budget = EmptyRefsIfWhole(*child, active && child->isActive, budget)) == NO_ROOM) return NO_ROOM;
    return budget;
}

bool World::GiveBackRefs(GameObject& o, bool active) {
    // The walk of EmptyRefsIfWhole, up to where it stopped.
    if (&o == stoppedAt) return true;
    for (const auto& c : o.components) {
        if (c.get() == stoppedAt) return true;
        c->life->object = c.get();
    }
    o.life->object = &o;
    o.inHierarchy = active;
    for (const auto& child : o.childObjects)
        if (GiveBackRefs(*child, active && child->isActive)) return true;
    return false;
}

void World::RetireComponent(std::unique_ptr<Component> c) {
    if (!c || !c->ReclaimLater()) return;  // destroyed here, where its object's destructor would
    Leave(*c);
    Retire(std::move(c), 1);
}

void World::Leave(Component& c) {
    CancelTimers(&c);
    c.timersSet = false;  // no walk of the timer list again when it is freed
    Unregister(&c);
    if (c.leaveList) c.leaveList(*c.listSlot);
    c.life->object = nullptr;
}

void World::Reclaim(size_t count) {
    // Freeing runs no game code (only classes whose destructors just free storage retire).
    while (reclaimed < retired.size() && retired[reclaimed].weight <= count) {
        Retired& r = retired[reclaimed++];
        count -= r.weight;
        retiredWeight -= r.weight;
        r.item.reset();
    }
    if (reclaimed == retired.size()) {
        retired.clear();
        reclaimed = 0;
    }
}

void World::ReclaimAll() { Reclaim(retiredWeight); }

void World::BroadcastPause(bool paused) {
    ++walking;
    const size_t count = pausers.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = pausers[i];
        if (c && c->gameObject().activeInHierarchy()) c->OnApplicationPause(paused);
    }
    --walking;
}

Scene& World::ReplaceActiveScene(const std::string& name) {
    ReclaimAll();
    std::unique_ptr<Scene> old = std::move(active);
    old->Clear();
    old.reset();
    active = std::make_unique<Scene>(name);
    return *active;
}

void World::MoveRoot(Scene& from, Scene& to, GameObject* root) {
    if (auto owned = from.TakeRoot(root)) to.AddRoot(std::move(owned));
}

void World::Reset() {
    ReclaimAll();
    active->Clear();
    persistent->Clear();
    active = std::make_unique<Scene>("");
    timers.clear();
    pendingStart.clear();
    pendingAwake.clear();
    destroyObjects.clear();
    destroyComponents.clear();
    walking = 0;
    Compact(true);
    buildDepth = 0;
}
