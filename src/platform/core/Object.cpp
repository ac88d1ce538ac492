#include "platform/core/Object.h"

#include "platform/core/Slab.h"

namespace {
std::uint64_t nextInstanceId = 1;
}

void* Object::operator new(std::size_t bytes) { return Slab::Allocate(bytes); }

void Object::operator delete(void* block, std::size_t bytes) noexcept { Slab::Release(block, bytes); }

// The life record and its count share one slab block.
Object::Object() : life(std::allocate_shared<detail::Life>(SlabAllocator<detail::Life>())), instanceId(nextInstanceId++) { life->object = this; }

Object::~Object() { life->object = nullptr; }
