/*
 * Destruction clears the shared life record, so remaining Refs read empty.
 */
#include "platform/core/Object.h"

Object::~Object() { life->object = nullptr; }
