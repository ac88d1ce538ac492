#pragma once
#include <functional>

#include "platform/time/Tween.h"

class Transform;

/// The pop every panel and banner makes when it opens or closes: from its rest scale 1 it grows
/// to `peak` over 0.2 s and comes back (two loops, yoyo); `done` runs when the pop ends. A pop
/// replaces one still running on the same object (its `done` is dropped), so a panel reopened
/// while it closes stays open and always comes to rest at scale 1. The tween is bound to the
/// object and dies with it.
TweenPtr Pop(Transform& target, float peak = 1.1f, std::function<void()> done = {});
