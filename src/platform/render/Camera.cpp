/*
 * Converts between screen pixels and world units, with the camera's position at the screen centre.
 * Both directions use the same scale and flip y, so they undo each other for points on z = 0.
 */
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/Screen.h"

namespace {
Ref<Camera> mainCamera;
}

Camera::~Camera() = default;

void Camera::Awake() {
    if (!mainCamera) mainCamera = Ref<Camera>(this);
}

Camera* Camera::main() { return mainCamera.Get(); }

float Camera::PixelsPerUnit() const {
    // A screen 1280 pixels high with size 6.4 gives 1280 / 12.8 = 100. A size of zero or less
    // falls back to 1.
    return orthographicSize > 0 ? static_cast<float>(Screen::height()) / (2 * orthographicSize) : 1.0f;
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screen) const {
    const float ppu = PixelsPerUnit();
    const Vec3 c = transform().position();
    return {c.x + (screen.x - Screen::width() / 2.0f) / ppu, c.y + (Screen::height() / 2.0f - screen.y) / ppu, 0};
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
    const float ppu = PixelsPerUnit();
    const Vec3 c = transform().position();
    return {(world.x - c.x) * ppu + Screen::width() / 2.0f, Screen::height() / 2.0f - (world.y - c.y) * ppu};
}
