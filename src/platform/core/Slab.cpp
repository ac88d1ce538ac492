#include "platform/core/Slab.h"

#include <thread>

namespace Slab {
namespace detail {

constinit State state;

namespace {

/// Bytes taken at once for one size; at least a few blocks even for the largest size.
constexpr std::size_t CHUNK = 16 * 1024;

/// One chunk of blocks; chunks of every size are chained so that they stay reachable.
struct Chunk {
    Chunk* next;
};
constexpr std::size_t HEADER =
    (sizeof(Chunk) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

constinit Chunk* chunks = nullptr;

}  // namespace

void* Refill(std::size_t c) {
    const std::size_t size = BlockSize(c);
    auto* raw = static_cast<unsigned char*>(::operator new(CHUNK));
    auto* chunk = reinterpret_cast<Chunk*>(raw);
    chunk->next = chunks;
    chunks = chunk;
    // The first block goes out now; the rest waits, poisoned, for the next requests.
    Unused& u = state.unused[c];
    u.next = raw + HEADER + size;
    u.end = raw + HEADER + (CHUNK - HEADER) / size * size;
    Poison(u.next, static_cast<std::size_t>(u.end - u.next));
    return raw + HEADER;
}

std::size_t FreeBlocks() {
    std::size_t count = 0;
    for (std::size_t c = 0; c < CLASSES; ++c) {
        for (FreeBlock* block = state.free[c]; block; ++count) {
            // A free block stays poisoned but for the moment its link is read.
            Unpoison(block, sizeof(FreeBlock));
            FreeBlock* next = block->next;
            Poison(block, BlockSize(c));
            block = next;
        }
    }
    return count;
}

#ifndef NDEBUG
bool OnOwner() {
    static const std::thread::id owner = std::this_thread::get_id();
    return owner == std::this_thread::get_id();
}
#endif

}  // namespace detail
}  // namespace Slab
