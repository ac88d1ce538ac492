#pragma once
#include "platform/core/Ref.h"
#include "platform/time/TweenEngine.h"

/// Calls fn(self, item) after `seconds` of real time, but only if both still exist then: the
/// delayed hand-back of pools and effects, safe against either being destroyed meanwhile.
template <class Self, class Item, class Fn>
TweenPtr CallLater(float seconds, Self* self, Item* item, Fn fn) {
    return TweenEngine::DelayedCall(seconds, [owner = Ref<Self>(self), target = Ref<Item>(item), fn] {
        if (owner && target) fn(owner.Get(), target.Get());
    });
}
