/*
 * Turns a request about one Transform property into a call to TweenEngine, which returns the
 * tween's handle. Apart from the shake, the functions differ in the property they name and in how
 * they pack the end value into a Vec3. No state is kept here.
 */
#include "platform/time/Shortcuts.h"

#include "platform/time/TweenEngine.h"

TweenPtr DOMove(Transform& transform, Vec3 world, float seconds) {
    return TweenEngine::ToTransform(transform, TransformProperty::Position, world, seconds);
}

TweenPtr DOMoveX(Transform& transform, float worldX, float seconds) {
    return TweenEngine::ToTransform(transform, TransformProperty::PositionX, {worldX, 0, 0}, seconds);
}

// The y target travels in the first component: a single-axis property has one component, and
// Tween::Write reads it from index 0 whatever the axis.
TweenPtr DOMoveY(Transform& transform, float worldY, float seconds) {
    return TweenEngine::ToTransform(transform, TransformProperty::PositionY, {worldY, 0, 0}, seconds);
}

TweenPtr DOLocalMove(Transform& transform, Vec3 local, float seconds) {
    return TweenEngine::ToTransform(transform, TransformProperty::LocalPosition, local, seconds);
}

TweenPtr DOLocalMoveX(Transform& transform, float localX, float seconds) {
    return TweenEngine::ToTransform(transform, TransformProperty::LocalPositionX, {localX, 0, 0}, seconds);
}

TweenPtr DOLocalMoveY(Transform& transform, float localY, float seconds) {
    return TweenEngine::ToTransform(transform, TransformProperty::LocalPositionY, {localY, 0, 0}, seconds);
}

// Fills all three components, since LocalScale is written as a whole.
TweenPtr DOScale(Transform& transform, float uniform, float seconds) {
    return TweenEngine::ToTransform(transform, TransformProperty::LocalScale, {uniform, uniform, uniform}, seconds);
}

TweenPtr DOScale(Transform& transform, Vec3 scale, float seconds) {
    return TweenEngine::ToTransform(transform, TransformProperty::LocalScale, scale, seconds);
}

// Degrees are one component too and go first, with the rest unused.
TweenPtr DORotate(Transform& transform, float worldDegrees, float seconds) {
    return TweenEngine::ToTransform(transform, TransformProperty::Rotation, {worldDegrees, 0, 0}, seconds);
}

TweenPtr DOLocalRotate(Transform& transform, float localDegrees, float seconds) {
    return TweenEngine::ToTransform(transform, TransformProperty::LocalRotation, {localDegrees, 0, 0}, seconds);
}

TweenPtr DOShakeRotation(Transform& transform, float seconds, float strength, int vibrato, float randomness,
                         bool fadeOut) {
    return TweenEngine::ShakeRotation(transform, seconds, strength, vibrato, randomness, fadeOut);
}
