#pragma once
#include <cstddef>
#include <new>
#include <vector>

/// Free lists of fixed-size blocks for the main thread's many small, short-lived engine records
/// (scene objects and components, their life records, tweens). A wave of effects makes and
/// destroys dozens of them in one frame; the general allocator keeps only a few blocks of a size
/// at hand and falls through to its slow path for the rest, while a free list hands a block back
/// in a few instructions. Blocks are grouped by size in steps of GRAIN bytes up to LARGEST; larger
/// requests go to the general allocator. Chunks are never returned, so the memory held is the
/// largest number of blocks of each size alive at once. Main thread only (checked in debug
/// builds). Under AddressSanitizer a block is poisoned while it sits in a free list, so a use after
/// release is still reported.
namespace Slab {

constexpr std::size_t GRAIN = 16;
constexpr std::size_t LARGEST = 1024;

/// A block of at least `bytes` bytes, aligned for any ordinary type.
void* Allocate(std::size_t bytes);
/// Gives back a block from Allocate; `bytes` must be the size it was asked with.
void Release(void* block, std::size_t bytes) noexcept;

/// Diagnostics: blocks handed out and not yet released, over every size.
std::size_t BlocksInUse();
/// Diagnostics: blocks held in the free lists, ready to be handed out again.
std::size_t BlocksFree();

}  // namespace Slab

/// A standard allocator over the slab, for std::allocate_shared and containers.
template <class T>
struct SlabAllocator {
    using value_type = T;
    SlabAllocator() = default;
    template <class U>
    SlabAllocator(const SlabAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(Slab::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Slab::Release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const SlabAllocator<U>&) const { return true; }
};

/// A vector whose storage comes from the slab: the small per-object lists of the scene.
template <class T>
using SlabVector = std::vector<T, SlabAllocator<T>>;
