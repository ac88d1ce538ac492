#pragma once
#include <array>
#include <cassert>
#include <cstddef>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define POLYGEM_SLAB_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POLYGEM_SLAB_ASAN 1
#endif
#endif
#ifdef POLYGEM_SLAB_ASAN
#include <sanitizer/asan_interface.h>
#endif

/// Free lists of fixed-size blocks for the main thread's many small, short-lived engine records
/// (scene objects and components, their life records, tweens). A wave of effects makes and
/// destroys dozens of them in one frame; the general allocator keeps only a few blocks of a size
/// at hand and falls through to its slow path for the rest, while a free list hands a block back
/// in a few instructions. Blocks are grouped by size in steps of GRAIN bytes up to LARGEST; larger
/// requests go to the general allocator. A size whose free list is empty takes its next block
/// from the unused end of its current chunk, and a fresh chunk only when that is used up, so no
/// frame pays for carving a whole chunk. Chunks are never returned, so the memory held is the
/// largest number of blocks of each size alive at once. Main thread only (checked in debug
/// builds). Under AddressSanitizer a block is poisoned while it is not handed out, so a use after
/// release is still reported.
namespace Slab {

constexpr std::size_t GRAIN = 16;
constexpr std::size_t LARGEST = 1024;

namespace detail {
constexpr std::size_t CLASSES = LARGEST / GRAIN;

struct FreeBlock {
    FreeBlock* next;
};

/// The part of a size's current chunk not handed out yet.
struct Unused {
    unsigned char* next = nullptr;
    unsigned char* end = nullptr;
};

struct State {
    std::array<FreeBlock*, CLASSES> free{};
    std::array<Unused, CLASSES> unused{};
    /// Blocks ever taken from chunks. What is handed out is this less what the free lists hold,
    /// counted when asked, so a hand-out or a release from a free list counts nothing.
    std::size_t carved = 0;
};
/// Trivially destructible, so objects released during the program's exit still find it.
extern State state;

/// The size class of a request of `bytes` (at least one byte).
constexpr std::size_t ClassOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / GRAIN; }
constexpr std::size_t BlockSize(std::size_t c) { return (c + 1) * GRAIN; }

/// A block of class `c` from a fresh chunk, once the current one is used up.
void* Refill(std::size_t c);
#ifndef NDEBUG
/// The first thread that uses the slab owns it.
bool OnOwner();
#endif
/// Blocks held in the free lists, counted along them.
std::size_t FreeBlocks();

inline void Poison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#ifdef POLYGEM_SLAB_ASAN
    ASAN_POISON_MEMORY_REGION(block, bytes);
#endif
}
inline void Unpoison([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#ifdef POLYGEM_SLAB_ASAN
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#endif
}
}  // namespace detail

/// A block of at least `bytes` bytes, aligned for any ordinary type. Inline: with the size known
/// where it is called (an object's `new`), the hand-out is a few instructions.
inline void* Allocate(std::size_t bytes) {
    if (bytes > LARGEST) return ::operator new(bytes);
    assert(detail::OnOwner() && "Slab used off the main thread");
    detail::State& s = detail::state;
    const std::size_t c = detail::ClassOf(bytes);
    const std::size_t size = detail::BlockSize(c);
    if (detail::FreeBlock* block = s.free[c]) {
        detail::Unpoison(block, size);
        s.free[c] = block->next;
        return block;
    }
    // Handed out in address order, so blocks made one after another are neighbours.
    ++s.carved;
    detail::Unused& u = s.unused[c];
    if (static_cast<std::size_t>(u.end - u.next) < size) return detail::Refill(c);
    void* block = u.next;
    u.next += size;
    detail::Unpoison(block, size);
    return block;
}

/// Gives back a block from Allocate; `bytes` must be the size it was asked with.
inline void Release(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes > LARGEST) {
        ::operator delete(block);
        return;
    }
    assert(detail::OnOwner() && "Slab used off the main thread");
    detail::State& s = detail::state;
    const std::size_t c = detail::ClassOf(bytes);
    auto* free = static_cast<detail::FreeBlock*>(block);
    free->next = s.free[c];
    s.free[c] = free;
    detail::Poison(block, detail::BlockSize(c));
}

/// Diagnostics: blocks held in the free lists, ready to be handed out again.
inline std::size_t BlocksFree() { return detail::FreeBlocks(); }
/// Diagnostics: blocks handed out and not yet released, over every size.
inline std::size_t BlocksInUse() { return detail::state.carved - BlocksFree(); }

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
