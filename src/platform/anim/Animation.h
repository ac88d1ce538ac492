#pragma once
#include <string>
#include <vector>

#include "platform/anim/Timeline.h"

/// A named clip of a rig: timelines over a fixed length.
struct Animation {
    std::string name;                 ///< What SetAnimation asks for.
    float duration = 0;               ///< Seconds; a loop wraps here, a single play holds here.
    std::vector<Timeline> timelines;  ///< At most one per bone and property.
};
