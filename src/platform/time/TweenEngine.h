#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/time/Sequence.h"
#include "platform/time/Tween.h"

class Object;
class Transform;

/// The process-wide owner of every running tween. The frame loop calls Step once a frame with
/// the scaled and the real delta; the engine reads no clock. Tweens made during a step begin on
/// the next one. Callbacks may create, kill or complete tweens and destroy game objects.
///
/// A property of a scene object is tweened with To(getter, setter, end, seconds) bound to the
/// object that owns the property, so the functions may capture it by reference:
/// `TweenEngine::To([&s] { return s.color.a; }, [&s](float a) { s.color.a = a; }, 0.0f, 0.3f)->SetTarget(&s);`
/// The tween then never runs after that object is destroyed, and Kill(&s) stops it.
class TweenEngine {
public:
    /// Advances every top-level tween by `scaledDelta` or, for SetUpdate(true), `unscaledDelta`
    /// seconds, then drops the finished and killed ones. Negative deltas count as 0.
    static void Step(float scaledDelta, float unscaledDelta);

    /// Tweens a float from its value at start to `endValue` over `seconds`.
    static TweenPtr To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float seconds);
    /// Tweens an int (interpolated as a real, rounded to nearest; exactly `endValue` at the end).
    static TweenPtr To(std::function<int()> getter, std::function<void(int)> setter, int endValue, float seconds);
    /// Tweens a Vec2 component-wise.
    static TweenPtr To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 endValue, float seconds);
    /// Tweens a Vec3 component-wise.
    static TweenPtr To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 endValue, float seconds);
    /// Tweens a Color component-wise, alpha included.
    static TweenPtr To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float seconds);
    /// Tweens one transform property (single-valued ones use endValue.x), bound to its object.
    static TweenPtr ToTransform(Transform& transform, TransformProperty property, Vec3 endValue, float seconds);
    /// Shakes transform.localRotation about its value at start and returns to it; see DOShakeRotation.
    static TweenPtr ShakeRotation(Transform& transform, float seconds, float strength, int vibrato, float randomness,
                                  bool fadeOut);
    /// Calls `fn` after `delay` seconds of real time (or scaled time when !ignoreTimeScale).
    static TweenPtr DelayedCall(float delay, Callback fn, bool ignoreTimeScale = true);
    /// DelayedCall for a caller that needs no handle. Made right after another such call of the
    /// same time kind (nothing else made in between, neither stepped yet), it rides on the same
    /// timer, whatever its delay: each call fires at the step a delayed call of its own would,
    /// and calls due in one step fire in the order they were made, where separate calls would.
    /// A pause or kill of every tween acts on the calls of one timer together.
    template <class F>
    static void CallAfter(float delay, F&& fn, bool ignoreTimeScale = true) {
        NewCall(delay, ignoreTimeScale) = std::forward<F>(fn);
    }
    /// An empty sequence, to be filled before it first steps.
    static SequencePtr NewSequence();

    /// Kills every tween bound to `target` (inside sequences too); returns how many.
    static int Kill(const Object* target, bool complete = false);
    /// Kills every tween. With `complete`, each one first jumps to its end and fires OnComplete.
    /// Tweens made by those callbacks survive.
    static void KillAll(bool complete = false);
    /// Pauses every top-level tween.
    static void PauseAll();
    /// Resumes every top-level tween.
    static void PlayAll();
    /// Pauses the top-level tweens bound to `target`.
    static void Pause(const Object* target);
    /// Resumes the top-level tweens bound to `target`.
    static void Play(const Object* target);
    /// Top-level tweens not yet finished or killed (a sequence counts once), paused ones included.
    static int TotalActive();
    /// Drops every tween without callbacks (tests, scene teardown).
    static void Clear();

private:
    friend class Tween;
    friend class Sequence;

    /// Held while tweens are iterated or callbacks run: removal waits until the last one ends.
    struct Guard {
        Guard();
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    };

    /// The empty slot of a new handle-less call (see CallAfter), on the timer it rides on.
    static Callback& NewCall(float delay, bool ignoreTimeScale);
    /// Registers a new top-level tween.
    static TweenPtr Adopt(TweenPtr&& tween);
    /// Releases the functions of tweens that ended and removes ended and nested tweens from the
    /// top-level list.
    static void Compact();
    /// A top-level tween has just ended (finished, killed or dropped).
    static void NoteEnded(Tween* tween);
    /// A top-level tween has just joined a sequence.
    static void NoteNested();
};
