/*
 * Advances the angle by frame time, wrapped to stay within one turn either way.
 */
#include "presentation/Spin.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void Spin::Update() {
    Transform& t = transform();
    t.localRotation = std::fmod(t.localRotation + degreesPerSecond * Time::deltaTime(), 360.0f);
}
