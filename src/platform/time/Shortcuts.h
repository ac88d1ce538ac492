#pragma once
#include "platform/core/Math.h"
#include "platform/time/Tween.h"

class Transform;

// Tweens of a Transform, bound to its game object: they die with it and TweenEngine::Kill(&object)
// stops them. Start values are read when each tween starts, after its delay.
// Shortcuts for other properties follow the same pattern on top of TweenEngine::To, e.g.
//   TweenPtr DOFade(SpriteRenderer& s, float alpha, float seconds) {
//       return TweenEngine::To([&s] { return s.color.a; }, [&s](float a) { s.color.a = a; }, alpha, seconds)
//           ->SetTarget(&s);
//   }

/// Moves to a world position.
TweenPtr DOMove(Transform& transform, Vec3 world, float seconds);
/// Moves the world x only.
TweenPtr DOMoveX(Transform& transform, float worldX, float seconds);
/// Moves the world y only.
TweenPtr DOMoveY(Transform& transform, float worldY, float seconds);
/// Moves localPosition.
TweenPtr DOLocalMove(Transform& transform, Vec3 local, float seconds);
/// Moves localPosition.x only.
TweenPtr DOLocalMoveX(Transform& transform, float localX, float seconds);
/// Moves localPosition.y only.
TweenPtr DOLocalMoveY(Transform& transform, float localY, float seconds);
/// Scales localScale uniformly (x, y and z) to `uniform`.
TweenPtr DOScale(Transform& transform, float uniform, float seconds);
/// Scales localScale to `scale`.
TweenPtr DOScale(Transform& transform, Vec3 scale, float seconds);
/// Turns the world rotation to `worldDegrees` about z (no wrapping: 0 → 360 is a full turn).
TweenPtr DORotate(Transform& transform, float worldDegrees, float seconds);
/// Turns localRotation to `localDegrees` about z.
TweenPtr DOLocalRotate(Transform& transform, float localDegrees, float seconds);
/// Shakes localRotation about its value at start: about `vibrato` swings per second, each up to
/// `strength` degrees, alternating in sign, shortened at random by up to `randomness` degrees
/// off that direction (0: none, 180: any); they fade to nothing when `fadeOut`. Ends exactly on the
/// start rotation. Eases linearly unless set; draws from Random, so a seeded run repeats.
TweenPtr DOShakeRotation(Transform& transform, float seconds, float strength, int vibrato = 10, float randomness = 90,
                         bool fadeOut = true);
