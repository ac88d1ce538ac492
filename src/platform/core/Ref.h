#pragma once
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/Object.h"

/// A weak, checked handle to a scene object. Reads as empty once the object is destroyed,
/// so delayed calls, tween callbacks and pool lists can hold one safely across frames.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : life(object ? object->LifeRecord() : detail::LifeHandle()), ptr(object) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : life(other.LifeRecordForRef()), ptr(other.Get()) {}

    /// The object, or nullptr when it was never set or has been destroyed.
    T* Get() const { return life && life->object ? ptr : nullptr; }
    T* operator->() const {
        T* object = Get();
        assert(object && "Ref used after its object was destroyed");
        return object;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    void Reset() { life.reset(); ptr = nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

    const detail::LifeHandle& LifeRecordForRef() const { return life; }

private:
    detail::LifeHandle life;
    T* ptr = nullptr;
};
