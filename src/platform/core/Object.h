#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/core/Slab.h"

class Object;

namespace detail {
/// Shared between an object and every Ref to it; `object` is cleared when the object is destroyed.
struct Life {
    Object* object = nullptr;
    std::uint32_t holders = 1;  ///< The object itself and every LifeHandle to it.
};

/// A counted hold on a life record, freed with its last holder. Counted without atomics: scene
/// objects and their Refs live on the main thread only, as the slab they come from does.
class LifeHandle {
public:
    LifeHandle() = default;
    /// A fresh record of `object`, held once.
    static LifeHandle Make(Object* object) { return LifeHandle(new (Slab::Allocate(sizeof(Life))) Life{object}); }
    LifeHandle(const LifeHandle& other) : life(other.life) {
        if (life) ++life->holders;
    }
    LifeHandle(LifeHandle&& other) noexcept : life(other.life) { other.life = nullptr; }
    LifeHandle& operator=(const LifeHandle& other) {
        if (other.life) ++other.life->holders;
        Drop();
        life = other.life;
        return *this;
    }
    LifeHandle& operator=(LifeHandle&& other) noexcept {
        if (this != &other) {
            Drop();
            life = other.life;
            other.life = nullptr;
        }
        return *this;
    }
    ~LifeHandle() { Drop(); }

    Life* operator->() const { return life; }
    explicit operator bool() const { return life != nullptr; }
    void reset() {
        Drop();
        life = nullptr;
    }

private:
    explicit LifeHandle(Life* record) : life(record) {}
    void Drop() {
        if (life && --life->holders == 0) Slab::Release(life, sizeof(Life));
    }
    Life* life = nullptr;
};
}  // namespace detail

/// Base of everything that lives in a scene (game objects and components).
/// Identity is stable for the object's life; Ref<T> tells whether it is still there.
class Object {
public:
    /// Inline: every object and component made passes here.
    Object() : life(detail::LifeHandle::Make(this)), instanceId(nextInstanceId++) {}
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
    const detail::LifeHandle& LifeRecord() const { return life; }

private:
    friend class World;  // retires objects: their Refs read empty before their destructors run
    detail::LifeHandle life;
    std::uint64_t instanceId;
    static inline std::uint64_t nextInstanceId = 1;
};
