#include "platform/core/Object.h"

namespace {
std::uint64_t nextInstanceId = 1;
}

Object::Object() : life(std::make_shared<detail::Life>()), instanceId(nextInstanceId++) { life->object = this; }

Object::~Object() { life->object = nullptr; }
