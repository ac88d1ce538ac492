#pragma once
#include "platform/core/GameObject.h"

/// The single-instance rule of scene services: the first live one is `slot`; a later one
/// destroys its own object. Returns whether `self` is (now) the instance. Call from Awake, and
/// clear the slot in the destructor with ReleaseSingleInstance.
template <class T>
bool ClaimSingleInstance(T*& slot, T* self) {
    if (slot && slot != self) {
        Destroy(&self->gameObject());
        return false;
    }
    slot = self;
    return true;
}

/// Clears the slot if `self` holds it.
template <class T>
void ReleaseSingleInstance(T*& slot, const T* self) {
    if (slot == self) slot = nullptr;
}
