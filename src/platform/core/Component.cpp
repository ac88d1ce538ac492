/*
 * Connects a component to the world, which keeps its timers and its place in the update list, and
 * to its owner, whose hierarchy flag decides whether enabling takes effect now.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

Component::~Component() {
    World::Get().CancelTimers(this);
    World::Get().Unregister(this);
}

void Component::Update() { World::Get().DropUpdate(this); }

Transform& Component::transform() const { return owner->transform; }

void Component::SetEnabled(bool on) {
    if (isEnabled == on) return;
    isEnabled = on;
    // Under an inactive object only the flag changes; GameObject::NotifyActive reads it when the
    // object's state next flips.
    if (!owner || !owner->activeInHierarchy()) return;
    if (on) {
        World::Get().Activate(this);
    } else {
        World::Get().Deactivate(this);
    }
}

bool Component::isActiveAndEnabled() const { return isEnabled && owner && owner->activeInHierarchy(); }

void Component::Invoke(std::function<void()> fn, float delay) {
    // Period 0 and false make this a one-shot timer.
    World::Get().AddTimer(this, std::move(fn), delay, 0, false);
}

void Component::InvokeRepeating(std::function<void()> fn, float firstDelay, float period) {
    World::Get().AddTimer(this, std::move(fn), firstDelay, period, true);
}

void Component::CancelInvoke() { World::Get().CancelTimers(this); }
