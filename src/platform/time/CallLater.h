#pragma once
#include "platform/core/Ref.h"
#include "platform/time/TweenEngine.h"

/// fn(self, item), but only if both still exist when it is called.
template <class Self, class Item, class Fn>
auto WhileBothExist(Self* self, Item* item, Fn fn) {
    return [owner = Ref<Self>(self), target = Ref<Item>(item), fn] {
        if (owner && target) fn(owner.Get(), target.Get());
    };
}

/// Calls fn(self, item) after `seconds` of real time, but only if both still exist then: the
/// delayed hand-back of pools and effects, safe against either being destroyed meanwhile.
template <class Self, class Item, class Fn>
TweenPtr CallLater(float seconds, Self* self, Item* item, Fn fn) {
    return TweenEngine::DelayedCall(seconds, WhileBothExist(self, item, fn));
}

/// CallLater without a handle: it may ride on the timer of the call made just before it
/// (TweenEngine::CallAfter).
template <class Self, class Item, class Fn>
void CallAfter(float seconds, Self* self, Item* item, Fn fn) {
    TweenEngine::CallAfter(seconds, WhileBothExist(self, item, fn));
}
