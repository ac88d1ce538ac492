#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

/// An orthographic camera looking down -z at its object's position. The first enabled camera
/// made is `main`; the world is drawn through it.
class Camera : public Component {
public:
    ~Camera() override;
    void Awake() override;

    static Camera* main();

    float orthographicSize = 6.4f;      ///< Half the visible height, world units.
    Color backgroundColor{0.06f, 0.05f, 0.15f, 1};  ///< Cleared behind the world.

    /// Screen pixels per world unit for the current screen.
    float PixelsPerUnit() const;
    /// Screen pixels (y down from the top-left) to a world point on z = 0.
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    /// World point to screen pixels (y down).
    Vec2 WorldToScreenPoint(Vec3 world) const;
};
