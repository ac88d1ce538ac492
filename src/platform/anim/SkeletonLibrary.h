#pragma once
#include <memory>
#include <string>

#include "platform/anim/SkeletonData.h"

/// Process-wide rig data by name, so scene code can name a rig instead of building it again.
namespace SkeletonLibrary {
/// Adds or replaces the data under its own name; nullptr or an empty name is logged and ignored.
void Register(std::shared_ptr<const SkeletonData> data);
/// The data of this name; nullptr (logged) when none is registered.
std::shared_ptr<const SkeletonData> Get(const std::string& name);
/// Forgets every registered rig (tests, shutdown).
void Clear();
}  // namespace SkeletonLibrary
