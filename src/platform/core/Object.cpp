#include "platform/core/Object.h"

#include "platform/core/Slab.h"

namespace {
std::uint64_t nextInstanceId = 1;
}

// The life record and its count share one slab block.
Object::Object() : life(std::allocate_shared<detail::Life>(SlabAllocator<detail::Life>())), instanceId(nextInstanceId++) { life->object = this; }

Object::~Object() { life->object = nullptr; }
