#pragma once
#include <functional>

#include "platform/time/Tween.h"

class Transform;

/// The pop every panel and banner makes when it opens or closes: its scale grows to `peak` over
/// 0.2 s and comes back (two loops, yoyo); `done` runs when the pop ends. The tween is bound to
/// the object, so it dies with it.
TweenPtr Pop(Transform& target, float peak = 1.1f, std::function<void()> done = {});
