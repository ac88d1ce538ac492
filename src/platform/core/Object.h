#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/Slab.h"

class Object;

namespace detail {
/// Shared between an object and every Ref to it; `object` is cleared when the object is destroyed.
struct Life {
    Object* object = nullptr;
};
}  // namespace detail

/// Base of everything that lives in a scene (game objects and components).
/// Identity is stable for the object's life; Ref<T> tells whether it is still there.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Scene objects and components come and go in waves (effects, previews): their storage
    /// comes from the slab's free lists. The sized delete receives the most derived size.
    /// Inline, so that each `new` hands out its size class directly.
    static void* operator new(std::size_t bytes) { return Slab::Allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept { Slab::Release(block, bytes); }

    /// Unique, increasing in creation order; used to break drawing ties.
    std::uint64_t InstanceId() const { return instanceId; }
    /// The life record a Ref<T> holds.
    const std::shared_ptr<detail::Life>& LifeRecord() const { return life; }

private:
    friend class World;  // retires objects: their Refs read empty before their destructors run
    std::shared_ptr<detail::Life> life;
    std::uint64_t instanceId;
};
