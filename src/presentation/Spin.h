#pragma once
#include "platform/core/Component.h"

/// Turns its object steadily about z, frame by frame (not a tween, so stopping every tween at a
/// restart leaves it turning).
class Spin : public Component {
public:
    /// Degrees per second, counter-clockwise; negative turns clockwise.
    float degreesPerSecond = 15;

    void Update() override;
};
