#include "platform/core/Slab.h"

#include <array>
#include <cassert>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define POLYGEM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POLYGEM_ASAN 1
#endif
#endif

#ifdef POLYGEM_ASAN
#include <sanitizer/asan_interface.h>
#define POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POISON(p, n) ((void)(p), (void)(n))
#define UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Slab {
namespace {

constexpr std::size_t CLASSES = LARGEST / GRAIN;
/// Bytes carved at once for one size; at least a few blocks even for the largest size.
constexpr std::size_t CHUNK = 16 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

/// One chunk of blocks; chunks of every size are chained so that they stay reachable.
struct Chunk {
    Chunk* next;
};

struct State {
    std::array<FreeBlock*, CLASSES> free{};
    Chunk* chunks = nullptr;
    std::size_t inUse = 0;
    std::size_t freeCount = 0;
};

/// Trivially destructible, so objects released during the program's exit still find it.
constinit State state;

State& S() { return state; }

#ifndef NDEBUG
/// The first thread that uses the slab owns it.
bool OnOwner() {
    static const std::thread::id owner = std::this_thread::get_id();
    return owner == std::this_thread::get_id();
}
#endif

constexpr std::size_t ClassOf(std::size_t bytes) { return (bytes + GRAIN - 1) / GRAIN - 1; }

/// Carves a fresh chunk into blocks of class `c` and puts them on its free list.
void Refill(State& s, std::size_t c) {
    const std::size_t size = (c + 1) * GRAIN;
    constexpr std::size_t HEADER = (sizeof(Chunk) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
                                   alignof(std::max_align_t);
    auto* raw = static_cast<unsigned char*>(::operator new(CHUNK));
    auto* chunk = reinterpret_cast<Chunk*>(raw);
    chunk->next = s.chunks;
    s.chunks = chunk;
    const std::size_t count = (CHUNK - HEADER) / size;
    // Threaded in address order, so the first blocks handed out are neighbours.
    FreeBlock* head = s.free[c];
    for (std::size_t k = count; k-- > 0;) {
        auto* block = reinterpret_cast<FreeBlock*>(raw + HEADER + k * size);
        block->next = head;
        head = block;
        POISON(block, size);
    }
    s.free[c] = head;
    s.freeCount += count;
}

}  // namespace

void* Allocate(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes > LARGEST) return ::operator new(bytes);
    State& s = S();
    assert(OnOwner() && "Slab used off the main thread");
    const std::size_t c = ClassOf(bytes);
    if (!s.free[c]) Refill(s, c);
    FreeBlock* block = s.free[c];
    UNPOISON(block, (c + 1) * GRAIN);
    s.free[c] = block->next;
    --s.freeCount;
    ++s.inUse;
    return block;
}

void Release(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes == 0) bytes = 1;
    if (bytes > LARGEST) {
        ::operator delete(block);
        return;
    }
    State& s = S();
    assert(OnOwner() && "Slab used off the main thread");
    const std::size_t c = ClassOf(bytes);
    auto* free = static_cast<FreeBlock*>(block);
    free->next = s.free[c];
    s.free[c] = free;
    POISON(block, (c + 1) * GRAIN);
    --s.inUse;
    ++s.freeCount;
}

std::size_t BlocksInUse() { return S().inUse; }

std::size_t BlocksFree() { return S().freeCount; }

}  // namespace Slab
