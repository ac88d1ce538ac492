#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <variant>
#include <vector>

#include "platform/core/Callback.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Slab.h"
#include "platform/time/Ease.h"

class Object;
class Sequence;
class Transform;
class Tween;

/// Handle to a tween. The engine (or the sequence that holds it) owns the tween; a handle only
/// configures and observes it, and stays safe after the tween is gone (IsActive() reads false).
using TweenPtr = std::shared_ptr<Tween>;

/// How each loop after the first begins.
enum class LoopType : std::uint8_t {
    Restart,      ///< Back at the start value.
    Yoyo,         ///< Every second loop plays backwards, so an even count ends on the start value.
    Incremental,  ///< Each loop goes on from where the last ended, by the same change.
};

/// Transform properties the engine writes without a std::function (the DO* shortcuts use them).
enum class TransformProperty : std::uint8_t {
    Position,        ///< World position, through Transform::SetPosition.
    PositionX,       ///< World x only.
    PositionY,       ///< World y only.
    LocalPosition,   ///< Transform::localPosition.
    LocalPositionX,  ///< localPosition.x only.
    LocalPositionY,  ///< localPosition.y only.
    LocalScale,      ///< Transform::localScale.
    Rotation,        ///< World degrees about z, through Transform::SetRotation.
    LocalRotation,   ///< Transform::localRotation, degrees about z.
};

/// One animation of a value over time: delay, duration, ease, loops and callbacks. Made by
/// TweenEngine (To, ToTransform, DelayedCall, NewSequence) or the DO* shortcuts and stepped by
/// TweenEngine::Step with explicit deltas; it never reads a clock. Start values are read when the
/// tween starts, after its delay. Setters return the handle, so calls chain:
/// `DOScale(t, 1.1f, 0.2f)->SetLoops(2, LoopType::Yoyo)->OnComplete(fn)`.
/// Inside a sequence a tween's timing (delay, loops, time kind, pausing) belongs to the sequence.
class Tween : public std::enable_shared_from_this<Tween> {
protected:
    /// Only the engine makes tweens.
    struct Private {
        explicit Private() = default;
    };

public:
    explicit Tween(Private);
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    /// Ease of each loop; OutQuad unless set (shakes and delayed calls: Linear; a sequence's is unused).
    TweenPtr SetEase(Ease value);
    /// Seconds to wait before starting; set before the first step.
    TweenPtr SetDelay(float seconds);
    /// Number of loops (-1: forever; 0 counts as 1) and how each one begins.
    TweenPtr SetLoops(int count, LoopType type = LoopType::Restart);
    /// true: advance with real (unscaled) time, unaffected by the time scale; false: scaled time.
    TweenPtr SetUpdate(bool independentOfTimeScale);
    /// Binds to an object: once it is destroyed the tween dies silently, without any callback.
    TweenPtr SetTarget(Object* object);
    /// Free number for the caller's bookkeeping.
    TweenPtr SetId(int value);
    /// Plays from the given end value to the value read at start, instead of the other way.
    TweenPtr From();
    /// Called once when the tween starts (after its delay, once start values are read).
    TweenPtr OnStart(Callback fn);
    /// Called after every step that wrote the tween's values.
    TweenPtr OnUpdate(Callback fn);
    /// Called once the last loop has ended (inside a sequence: each time the tween reaches its end).
    TweenPtr OnComplete(Callback fn);
    /// Called when the tween is killed or finishes; not when its target died, nor on Clear.
    TweenPtr OnKill(Callback fn);

    /// Stops the tween for good; with `complete` it first jumps to the end, firing OnComplete.
    void Kill(bool complete = false);
    /// Jumps to the end, fires OnComplete and finishes. Infinite loops end their current cycle
    /// (a yoyo goes back to its start value). No effect inside a sequence.
    void Complete();
    /// Holds the tween where it is until Play.
    void Pause();
    /// Resumes a paused tween.
    void Play();

    /// Neither finished nor killed.
    bool IsActive() const { return active; }
    /// Active and not paused.
    bool IsPlaying() const { return active && playing; }
    /// Seconds played since the delay ended, loops included.
    float Elapsed() const;
    /// Seconds of one loop (for a sequence, its timeline), delay excluded.
    float Duration() const { return static_cast<float>(duration); }
    /// Seconds of delay before the start.
    float Delay() const { return static_cast<float>(delay); }
    /// The number set by SetId (0 by default).
    int Id() const { return id; }
    /// The bound object, or nullptr if none or destroyed.
    Object* Target() const { return target.Get(); }

protected:
    friend class TweenEngine;
    friend class Sequence;

    /// What a step writes.
    enum class Writes : std::uint8_t { Nothing, Accessor, TransformField, ShakeRotation };
    /// Reads and writes a property of type T through the caller's functions.
    template <class T>
    struct Access {
        std::function<T()> getter;
        std::function<void(T)> setter;
    };
    using Accessor = std::variant<std::monostate, Access<float>, Access<int>, Access<Vec2>, Access<Vec3>, Access<Color>>;
    /// Parameters of a rotation shake and its swing offsets in degrees, drawn when it starts.
    struct Shake {
        float strength = 0;
        int vibrato = 10;
        float randomness = 90;
        bool fadeOut = true;
        std::vector<float> points;
    };

    /// A value tween over the caller's getter and setter; unregistered.
    template <class T>
    static TweenPtr MakeValue(std::function<T()> getter, std::function<void(T)> setter, T endValue, float seconds);
    /// A tween of one transform property, bound to the transform's object; unregistered.
    static TweenPtr MakeTransform(Transform& transform, TransformProperty property, Vec3 endValue, float seconds);
    /// A rotation shake of `transform`, bound to its object; unregistered.
    static TweenPtr MakeShake(Transform& transform, float seconds, float strength, int vibrato, float randomness,
                              bool fadeOut);
    /// A tween that only waits `seconds`, then calls `fn` as its OnComplete; unregistered.
    static TweenPtr MakeWait(float seconds, Callback&& fn, bool realTime);
    /// A timer of handle-less delayed calls (TweenEngine::CallAfter), empty; unregistered.
    static TweenPtr MakeCalls(bool realTime);
    /// A handle-less delayed call of this time kind may ride on this timer (see
    /// TweenEngine::CallAfter): it holds such calls and has not been stepped yet.
    bool Joins(bool realTimeToo) const {
        return firstCalls && active && playing && moves == 0 && realTime == realTimeToo;
    }
    /// Adds a call of this timer, due `seconds` after it was made (negative counts as 0), and
    /// returns its empty slot for the caller to fill.
    Callback& AddCall(float seconds) {
        const double due = std::max(0.0f, seconds);  // the same clamp and widening as a delayed call's duration
        if (!lastCalls || lastCalls->count == CallBlock::CAPACITY) AddCallBlock();
        Call& call = lastCalls->items[lastCalls->count++];
        call.due = due;
        duration = std::max(duration, due);
        nextDue = std::min(nextDue, due);
        return call.fn;
    }
    /// Calls every waiting call due at `seconds` on the clock, in the order they were made;
    /// false once this tween was killed or moved by one of them (the caller stops).
    bool FireDueCalls(double seconds, std::uint32_t serial);

    /// Loops played: -1 forever; a zero-duration tween plays once.
    int EffectiveLoops() const;
    /// Seconds from creation to the end, delay included (infinity for endless loops).
    double Total() const;
    /// Where Complete() jumps to; turns endless loops into a finite count ending this cycle.
    double CompletionPosition();
    /// Bound to a target that has been destroyed.
    bool TargetLost() const;
    /// Steps a top-level tween by `seconds` of its time kind.
    void Advance(double seconds);
    /// The common step of a tween in mid-loop, or still in its delay, or starting with nothing to
    /// read or call, with no per-step callback: moves the clock and writes the value exactly as
    /// GoTo would, without its bookkeeping for starts, ends and callbacks. False when the step
    /// needs the full path.
    bool Glide(double seconds);
    /// Moves this tween's clock to `seconds` (delay included), writing values and firing callbacks.
    void GoTo(double seconds);
    /// GoTo for a single tween: start, values, OnUpdate, OnComplete.
    void MoveValue(double seconds);
    /// Reads the start value (and draws a shake); false if the written object is gone.
    bool Capture();
    /// Writes the value at `local` seconds after the delay; false if the written object is gone.
    bool WriteAt(double local);
    /// The property's present value, component-wise.
    void Read(double* out) const;
    /// Sets the property from component-wise values.
    void Write(const double* values);
    /// Draws the swing waypoints of a shake from Random.
    void BuildShake();
    /// Shake offset in degrees at eased progress 0..1; 0 at both ends.
    float ShakeOffset(double progress) const;
    /// Sets every written value back to its start value without callbacks (a sequence restarting).
    void Rewind();
    /// Calls a callback; false once this tween was killed or moved by it (the caller stops).
    bool Fire(Callback& slot, std::uint32_t serial);
    /// Ends the tween and fires OnKill.
    void Finish();
    /// Ends the tween silently (target gone, Clear).
    void Drop();
    /// Marks the tween ended; a top-level one is handed to the engine to release its functions.
    void End();
    /// Lets go of every function the tween holds (breaks cycles through captured handles).
    void ReleaseFunctions();
    /// True, with a warning, when the tween sits in a sequence and `what` cannot change.
    bool Locked(const char* what) const;
    /// This tween's own handle, for chaining.
    TweenPtr Self() { return shared_from_this(); }

    // Read on every step first, together; the rest after.
    double position = 0;  ///< Seconds on this tween's own clock, delay included.
    double delay = 0;     ///< Seconds before the start.
    double duration = 0;  ///< Seconds of one loop.
    double from[4] = {};  ///< Start value, component-wise (read at start).
    double to[4] = {};    ///< End value, component-wise.
    Transform* transform = nullptr;  ///< Valid while transformOwner is alive.
    std::uint32_t moves = 0;          ///< Bumped at each move, so callbacks that move the tween are noticed.
    std::uint32_t callbackEdits = 0;  ///< Bumped by every On* setter.
    int loops = 1;       ///< -1: forever.
    int components = 1;  ///< Number of used entries of from/to.
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    Writes writes = Writes::Nothing;
    TransformProperty transformProperty = TransformProperty::LocalPosition;
    bool isSequence = false;
    bool active = true;
    bool playing = true;
    bool started = false;
    bool completeFired = false;
    bool realTime = false;
    bool nested = false;  ///< Owned by a sequence.
    bool reversed = false;
    bool busy = false;               ///< Inside GoTo: Complete() requests are deferred until it returns.
    bool completeRequested = false;
    Ref<Object> target;          ///< Kill(target) matches it; the tween dies with it.
    Ref<Object> transformOwner;  ///< The object whose transform the tween writes (shortcuts).
    Callback onUpdate;                                  ///< See OnUpdate.
    Accessor accessor;                                  ///< The caller's getter and setter (To).
    Callback onStart, onComplete, onKill;               ///< See OnStart, OnComplete, OnKill.
    /// A handle-less delayed call: when it is due and what it calls (emptied once called).
    struct Call {
        double due = 0;
        Callback fn;
    };
    /// A run of a timer's calls; blocks stay put as more are added, so no call is ever moved.
    struct CallBlock {
        static constexpr size_t CAPACITY = (Slab::LARGEST - 2 * sizeof(void*)) / sizeof(Call);
        CallBlock* next = nullptr;
        size_t count = 0;
        Call items[CAPACITY];
    };
    /// Appends an empty call block.
    void AddCallBlock();
    /// Lets go of every call block.
    void FreeCalls();
    CallBlock* firstCalls = nullptr;  ///< A timer of handle-less calls: its calls in order (see AddCall).
    CallBlock* lastCalls = nullptr;   ///< The block the next call goes into.
    double nextDue = std::numeric_limits<double>::infinity();  ///< The earliest due of a waiting call.
    Shake shake;                                        ///< Set for a rotation shake.
    int id = 0;                                         ///< See SetId.
    static constexpr size_t NO_SLOT = static_cast<size_t>(-1);
    size_t engineSlot = NO_SLOT;                        ///< Index of the engine's handle, while it holds one.
};
