/*
 * Moves a tween along its clock and turns the position into values, callbacks and an end. Advance
 * steps a tween: Glide handles the plain step cheaply, and the rest goes through GoTo to MoveValue
 * or, for a sequence, to MoveTimeline. Position includes the delay, so values are worked out at
 * position minus delay. The first step past the delay captures the start value, and later ones
 * blend from it to the end value. User code may kill or move the tween during a step, so active
 * and the serial in moves are checked after callbacks.
 */
#include "platform/time/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Slab.h"
#include "platform/core/Transform.h"
#include "platform/time/Sequence.h"
#include "platform/time/Timing.h"
#include "platform/time/TweenEngine.h"

namespace {

using Timing::EPSILON;

constexpr double INFINITE_TIME = std::numeric_limits<double>::infinity();

// The Unpack overloads bring each value type into a common array of doubles, so Capture and
// WriteAt need not know the type. The array must have room for four.
void Unpack(float v, double* out) { out[0] = v; }
void Unpack(int v, double* out) { out[0] = v; }
void Unpack(Vec2 v, double* out) {
    out[0] = v.x;
    out[1] = v.y;
}
void Unpack(Vec3 v, double* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
void Unpack(Color v, double* out) {
    out[0] = v.r;
    out[1] = v.g;
    out[2] = v.b;
    out[3] = v.a;
}

// Must agree with the number of slots the matching Unpack fills, as the blend in WriteAt runs over
// that many.
template <class T>
constexpr int ComponentsOf() {
    if constexpr (std::is_same_v<T, Vec2>) return 2;
    if constexpr (std::is_same_v<T, Vec3>) return 3;
    if constexpr (std::is_same_v<T, Color>) return 4;
    return 1;
}

float F(double v) { return static_cast<float>(v); }

int ComponentsOf(TransformProperty property) {
    switch (property) {
        case TransformProperty::Position:
        case TransformProperty::LocalPosition:
        case TransformProperty::LocalScale: return 3;
        default: return 1;
    }
}

}  // namespace

Tween::Tween(Private) {}

// The call blocks are held by raw pointer, so they have to be handed back by hand.
Tween::~Tween() { FreeCalls(); }

// ---- setup -------------------------------------------------------------------------------------

TweenPtr Tween::SetEase(Ease value) {
    ease = value;
    return Self();
}

TweenPtr Tween::SetDelay(float seconds) {
    if (Locked("SetDelay")) return Self();
    // Position counts the delay, so changing it after the start would make the value jump.
    if (started) {
        Log::Warning("Tween::SetDelay ignored: the tween has already started");
        return Self();
    }
    delay = std::max(0.0f, seconds);
    return Self();
}

TweenPtr Tween::SetLoops(int count, LoopType type) {
    if (Locked("SetLoops")) return Self();
    // Any negative count means endless and is stored as -1; 0 becomes 1.
    loops = count < 0 ? -1 : std::max(1, count);
    loopType = type;
    return Self();
}

TweenPtr Tween::SetUpdate(bool independentOfTimeScale) {
    if (Locked("SetUpdate")) return Self();
    realTime = independentOfTimeScale;
    return Self();
}

TweenPtr Tween::SetTarget(Object* object) {
    // Changes what Kill by target and TargetLost look at. A transform tween still checks
    // transformOwner before it touches the transform.
    target = Ref<Object>(object);
    return Self();
}

TweenPtr Tween::SetId(int value) {
    id = value;
    return Self();
}

// Just sets a flag; Capture swaps the two ends once the present value is known. It changes no
// timing, so it is allowed inside a sequence, and a shake ignores it.
TweenPtr Tween::From() {
    if (started) {
        Log::Warning("Tween::From ignored: the tween has already started");
        return Self();
    }
    reversed = true;
    return Self();
}

TweenPtr Tween::OnStart(Callback fn) {
    onStart = std::move(fn);
    // Tells Fire that a slot was set while a callback ran, so it does not put the old function
    // back over the new one.
    ++callbackEdits;
    return Self();
}

TweenPtr Tween::OnUpdate(Callback fn) {
    onUpdate = std::move(fn);
    ++callbackEdits;
    return Self();
}

TweenPtr Tween::OnComplete(Callback fn) {
    onComplete = std::move(fn);
    ++callbackEdits;
    return Self();
}

TweenPtr Tween::OnKill(Callback fn) {
    onKill = std::move(fn);
    ++callbackEdits;
    return Self();
}

// Guards the settings that a sequence relies on: it stored the tween's span when adding it, and a
// new delay or loop count would not reach that number.
bool Tween::Locked(const char* what) const {
    if (!nested) return false;
    Log::Warning(std::string("Tween::") + what + " ignored: the tween belongs to a sequence");
    return true;
}

// ---- control -----------------------------------------------------------------------------------

void Tween::Kill(bool complete) {
    if (!active) return;
    // Inside a sequence `complete` is ignored and the tween just ends where it is, since its time
    // belongs to the sequence.
    if (complete && !nested) {
        Complete();  // finishes a top-level tween (deferred while its own step is running)
        return;
    }
    TweenEngine::Guard guard;
    Finish();
}

void Tween::Complete() {
    if (!active || nested) return;
    // Called from one of this tween's own callbacks: the move in progress must unwind first, then
    // GoTo carries out the request.
    if (busy) {
        completeRequested = true;
        return;
    }
    TweenEngine::Guard guard;
    if (TargetLost()) {
        Drop();
        return;
    }
    GoTo(CompletionPosition());
    // A callback on the way to the end may have killed the tween already.
    if (active) Finish();
}

void Tween::Pause() { playing = false; }

void Tween::Play() { playing = true; }

float Tween::Elapsed() const { return F(std::max(0.0, position - delay)); }

// ---- timing ------------------------------------------------------------------------------------

int Tween::EffectiveLoops() const { return duration > 0 ? loops : 1; }

// A delay of 0.5 and three loops of 2 s give 6.5. A zero duration counts as one loop, so even an
// endless tween of no length has a finite end.
double Tween::Total() const {
    const int count = EffectiveLoops();
    return count < 0 ? INFINITE_TIME : delay + duration * count;
}

// Gives an endless tween an end by cutting its loop count for good: the end of the current loop,
// or for a yoyo the end of the way back. With a duration of 2 and 5 s played, current is 2, so
// count is 3 for a restart and 4 for a yoyo. The division is defined because an endless tween has
// a duration above 0.
double Tween::CompletionPosition() {
    if (EffectiveLoops() < 0) {
        const double local = std::max(0.0, position - delay);
        const double current = local > 0 ? std::ceil(local / duration) - 1 : 0;
        const double cycle = loopType == LoopType::Yoyo ? 2 : 1;
        const double count = (std::floor(current / cycle) + 1) * cycle;
        loops = static_cast<int>(std::min(count, static_cast<double>(std::numeric_limits<int>::max() - 1)));
    }
    return Total();
}

// Tells a target that has been destroyed from one that was never set: the second has no life
// record and does not stop the tween.
bool Tween::TargetLost() const { return target.LifeRecordForRef() && !target.Get(); }

void Tween::Advance(double seconds) {
    // A callback of this tween may cause another step; the one under way goes on alone.
    if (busy) return;
    if (TargetLost()) {
        Drop();
        return;
    }
    if (Glide(seconds)) return;
    GoTo(position + seconds);
    // Ends the tween after onComplete has run, so onKill comes last.
    if (active && completeFired) Finish();
}

// The cheap step: no clamping, callbacks or completion. It returns false before changing anything,
// so Advance can then make the same step through GoTo.
bool Tween::Glide(double seconds) {
    if (isSequence || onUpdate) return false;
    const double p = position + seconds;
    // Reaching the end (or anything MoveValue would clamp), or a due call, takes the full path.
    if (!(p >= 0) || Total() - p <= EPSILON || nextDue - p <= EPSILON) return false;
    if (!started) {
        // Still in its delay, or a start that reads nothing and calls nothing (a delayed call):
        // the clock moves as MoveValue moves it on a first step.
        if (p + EPSILON >= delay) {
            // Capturing a start value or calling onStart needs the order and checks of MoveValue.
            if (writes != Writes::Nothing || onStart) return false;
            started = true;
            completeFired = false;
        }
        position = p;
        ++moves;
        return true;
    }
    if (p == position) return true;
    position = p;
    ++moves;
    completeFired = false;
    // The result can be ignored: on false the tween has been dropped, and nothing further happens
    // in this step.
    WriteAt(p - delay);
    return true;
}

// Marks the tween busy for the whole move, which makes Complete leave a request instead of
// recursing. The loop serves such requests afterwards, including one made during the completing
// move itself.
void Tween::GoTo(double seconds) {
    busy = true;
    if (isSequence) {
        static_cast<Sequence*>(this)->MoveTimeline(seconds);
    } else {
        MoveValue(seconds);
    }
    while (completeRequested && active) {
        completeRequested = false;
        const double end = CompletionPosition();
        if (isSequence) {
            static_cast<Sequence*>(this)->MoveTimeline(end);
        } else {
            MoveValue(end);
        }
    }
    // A tween that ended during the move leaves its request unserved, so it is cleared here.
    completeRequested = false;
    busy = false;
}

// Runs a step in a fixed order: capture, onStart, value, onUpdate, due calls, onComplete. Any
// stage that reports the tween ended or moved stops the rest.
void Tween::MoveValue(double seconds) {
    const double total = Total();
    const double p = Timing::Clamp(seconds, total);
    const bool first = !started;
    if (!first && p == position) return;
    position = p;
    const std::uint32_t serial = ++moves;
    if (first) {
        if (p + EPSILON < delay) return;
        started = true;
        // Comes before onStart, so whatever that callback changes does not alter the start value.
        if (!Capture()) return;
        if (!Fire(onStart, serial)) return;
    }
    if (!WriteAt(p - delay)) return;
    if (!Fire(onUpdate, serial)) return;
    if (nextDue - seconds <= EPSILON && !FireDueCalls(seconds, serial)) return;
    // Clamp snaps to total itself within EPSILON, so this plain comparison is enough.
    if (p >= total) {
        if (!completeFired) {
            completeFired = true;
            Fire(onComplete, serial);
        }
    } else {
        completeFired = false;
    }
}

bool Tween::FireDueCalls(double seconds, std::uint32_t serial) {
    // A call is due where a timer of its own made at the same moment would end (MoveValue's
    // test against the unclamped position, as Glide makes it): the calls share one clock.
    double next = std::numeric_limits<double>::infinity();
    // Calls due in the same step fire in list order, not by due time. Count and next are read
    // afresh, so a call that fn adds at the end of the list is still reached and counted into
    // nextDue.
    for (CallBlock* block = firstCalls; block; block = block->next)
        for (size_t k = 0; k < block->count; ++k) {
            Call& call = block->items[k];
            // An empty function marks a call that has already fired.
            if (!call.fn) continue;
            if (call.due - seconds > EPSILON) {
                next = std::min(next, call.due);
                continue;
            }
            // Moved out first, so the slot is empty while fn runs and a step made from inside
            // cannot fire it twice.
            Callback fn = std::move(call.fn);
            fn();
            if (!active || moves != serial) return false;
        }
    nextDue = next;
    return true;
}

// Each block leaves the list before it is destroyed. The size given back must match the one
// AddCallBlock asked for. Resetting lastCalls and nextDue lets new blocks be added later and keeps
// MoveValue from looking for calls.
void Tween::FreeCalls() {
    while (CallBlock* block = firstCalls) {
        firstCalls = block->next;
        block->~CallBlock();
        Slab::Release(block, sizeof(CallBlock));
    }
    lastCalls = nullptr;
    nextDue = std::numeric_limits<double>::infinity();
}

// Returns whether the move with this serial may go on, also when the slot is empty. The function
// goes back into its slot afterwards unless a setter ran meanwhile, so onUpdate(nullptr) from
// inside onUpdate sticks.
bool Tween::Fire(Callback& slot, std::uint32_t serial) {
    if (slot) {
        // Called from a local: the callback may replace its own slot while it runs.
        const std::uint32_t edits = callbackEdits;
        Callback fn = std::move(slot);
        fn();
        if (callbackEdits == edits) slot = std::move(fn);
    }
    return active && moves == serial;
}

// Ends the tween and tells its owner through onKill. The tween is inactive by then, so a Kill from
// inside that callback returns at once.
void Tween::Finish() {
    if (!active) return;
    End();
    Fire(onKill, moves);
}

// The silent way out, used when the target or transform owner is gone: neither onComplete nor
// onKill fires.
void Tween::Drop() {
    if (active) End();
}

void Tween::End() {
    active = false;
    // Nested tweens belong to their sequence, so the engine is told about top-level ones alone.
    if (!nested) TweenEngine::NoteEnded(this);
}

// Lets go of everything the functions captured, which also breaks a cycle where a callback holds
// its own tween's handle. With the accessor empty, Read and Write do nothing for an accessor
// tween.
void Tween::ReleaseFunctions() {
    onStart = nullptr;
    onUpdate = nullptr;
    onComplete = nullptr;
    onKill = nullptr;
    FreeCalls();
    accessor = std::monostate{};
    if (isSequence) static_cast<Sequence*>(this)->ReleaseItems();
}

// ---- values ------------------------------------------------------------------------------------

bool Tween::Capture() {
    if (writes == Writes::Nothing) return true;
    // The raw transform pointer is good only while its game object lives, and SetTarget may have
    // pointed target elsewhere, so the owner is tested by itself.
    if (writes != Writes::Accessor && !transformOwner.Get()) {
        Drop();
        return false;
    }
    double now[4] = {};
    Read(now);
    if (writes == Writes::ShakeRotation) {
        from[0] = now[0];
        BuildShake();
        return true;
    }
    std::copy(now, now + components, from);
    // For a tween to 10 on a value now at 3, this makes it run from 10 to 3. It happens once, as
    // `started` stays set afterwards.
    if (reversed) std::swap_ranges(from, from + components, to);
    return true;
}

bool Tween::WriteAt(double local) {
    if (writes == Writes::Nothing) return true;
    if (writes != Writes::Accessor && !transformOwner.Get()) {
        Drop();
        return false;
    }
    // Which loop, and how far into it; a loop boundary belongs to the loop that ends there.
    double loop = 0;
    // Stays 1 when the duration is zero, so such a tween jumps straight to its end value.
    double progress = 1;
    if (duration > 0 && EffectiveLoops() == 1) {
        // One loop: the same snapping to 0 and 1 as below, without rounding calls.
        progress = Timing::OneLoopProgress(local, duration);
    } else if (duration > 0) {
        double cycles = std::max(local, 0.0) / duration;
        const double whole = std::round(cycles);
        if (std::fabs(cycles - whole) * duration <= EPSILON) cycles = whole;
        // With a duration of 2, local 4 gives cycles 2, loop 1 and progress 1: the end of the
        // second loop. Local 3 gives loop 1 and progress 0.5.
        loop = cycles > 0 ? std::ceil(cycles) - 1 : 0;
        const int count = EffectiveLoops();
        if (count >= 0) loop = std::min(loop, static_cast<double>(count - 1));
        progress = std::clamp(cycles - loop, 0.0, 1.0);
    }
    // Odd loops of a yoyo run back, and the ease is applied to the mirrored progress.
    if (loopType == LoopType::Yoyo && (static_cast<std::int64_t>(loop) & 1) != 0) progress = 1 - progress;
    const double eased = Evaluate(ease, F(progress));
    if (writes == Writes::ShakeRotation) {
        // Sets the start rotation plus an offset, so swings do not add up from step to step.
        transform->localRotation = F(from[0] + ShakeOffset(eased));
        return true;
    }
    // a·(1−e) + b·e is exact at both ends, so the end value is reached bit for bit.
    const double laps = loopType == LoopType::Incremental ? loop : 0;
    // The last term moves an incremental tween on by its whole distance per finished loop: from 0
    // to 5, halfway by value through loop 2, it writes 2.5 + 10 = 12.5.
    double values[4];
    for (int i = 0; i < components; ++i)
        values[i] = from[i] * (1 - eased) + to[i] * eased + (to[i] - from[i]) * laps;
    Write(values);
    return true;
}

void Tween::Read(double* out) const {
    if (writes == Writes::Accessor) {
        // The index follows the order of types in the variant and must match the cases in Write; 0
        // is the empty state.
        switch (accessor.index()) {
            case 1: Unpack(std::get<1>(accessor).getter(), out); break;
            case 2: Unpack(std::get<2>(accessor).getter(), out); break;
            case 3: Unpack(std::get<3>(accessor).getter(), out); break;
            case 4: Unpack(std::get<4>(accessor).getter(), out); break;
            case 5: Unpack(std::get<5>(accessor).getter(), out); break;
            default: break;
        }
        return;
    }
    if (writes == Writes::ShakeRotation) {
        out[0] = transform->localRotation;
        return;
    }
    const Transform& t = *transform;
    switch (transformProperty) {
        case TransformProperty::Position: Unpack(t.position(), out); break;
        case TransformProperty::PositionX: out[0] = t.position().x; break;
        case TransformProperty::PositionY: out[0] = t.position().y; break;
        case TransformProperty::LocalPosition: Unpack(t.localPosition, out); break;
        case TransformProperty::LocalPositionX: out[0] = t.localPosition.x; break;
        case TransformProperty::LocalPositionY: out[0] = t.localPosition.y; break;
        case TransformProperty::LocalScale: Unpack(t.localScale, out); break;
        case TransformProperty::Rotation: out[0] = t.rotation(); break;
        case TransformProperty::LocalRotation: out[0] = t.localRotation; break;
    }
}

void Tween::Write(const double* v) {
    if (writes == Writes::Accessor) {
        switch (accessor.index()) {
            case 1: std::get<1>(accessor).setter(F(v[0])); break;
            // Rounds to the nearest whole number, halves away from zero: 2.5 writes 3.
            case 2: std::get<2>(accessor).setter(static_cast<int>(std::lround(v[0]))); break;
            case 3: std::get<3>(accessor).setter(Vec2(F(v[0]), F(v[1]))); break;
            case 4: std::get<4>(accessor).setter(Vec3(F(v[0]), F(v[1]), F(v[2]))); break;
            case 5: std::get<5>(accessor).setter(Color(F(v[0]), F(v[1]), F(v[2]), F(v[3]))); break;
            default: break;
        }
        return;
    }
    Transform& t = *transform;
    switch (transformProperty) {
        case TransformProperty::Position: t.SetPosition(Vec3(F(v[0]), F(v[1]), F(v[2]))); break;
        case TransformProperty::PositionX: {
            // Reads the position anew on each step, so another tween may move the other axes at
            // the same time.
            Vec3 p = t.position();
            p.x = F(v[0]);
            t.SetPosition(p);
            break;
        }
        case TransformProperty::PositionY: {
            Vec3 p = t.position();
            p.y = F(v[0]);
            t.SetPosition(p);
            break;
        }
        case TransformProperty::LocalPosition: t.localPosition = Vec3(F(v[0]), F(v[1]), F(v[2])); break;
        case TransformProperty::LocalPositionX: t.localPosition.x = F(v[0]); break;
        case TransformProperty::LocalPositionY: t.localPosition.y = F(v[0]); break;
        case TransformProperty::LocalScale: t.localScale = Vec3(F(v[0]), F(v[1]), F(v[2])); break;
        case TransformProperty::Rotation: t.SetRotation(F(v[0])); break;
        case TransformProperty::LocalRotation: t.localRotation = F(v[0]); break;
    }
}

void Tween::Rewind() {
    // Off the clock, so the next move of the sequence writes and completes it again.
    position = -1;
    completeFired = false;
    // Without a start there is no captured value to put back.
    if (!started) return;
    if (isSequence) {
        auto* self = static_cast<Sequence*>(this);
        // Its items are rewound as well, and the cursor is set up as for a fresh first pass.
        // `started` stays set, so onStart does not fire again.
        self->RewindItems();
        self->pass = 0;
        self->cursor = 0;
        self->cursorInclusive = true;
        return;
    }
    if (writes == Writes::Nothing) return;
    if (writes != Writes::Accessor && !transformOwner.Get()) {
        Drop();
        return;
    }
    if (writes == Writes::ShakeRotation) {
        transform->localRotation = F(from[0]);
    } else {
        // Writes the start value captured earlier; a later pass does not read it anew.
        Write(from);
    }
}

// ---- shake -------------------------------------------------------------------------------------

void Tween::BuildShake() {
    // Waypoints: rest, one peak per swing, rest. Peaks alternate in sign; the random angle off
    // that direction shortens a swing by its cosine.
    const int swings = std::max(1, static_cast<int>(std::lround(shake.vibrato * duration)));
    // Half the spread to either side: 180 allows angles up to 90 degrees, where the cosine is 0
    // and a swing vanishes, while 90 keeps at least about 0.71 of the strength.
    const float halfSpread = std::clamp(shake.randomness, 0.0f, 180.0f) * 0.5f;
    shake.points.assign(static_cast<size_t>(swings) + 2, 0.0f);
    float sign = Random::Value() < 0.5f ? -1.0f : 1.0f;
    for (int k = 1; k <= swings; ++k) {
        // With four swings the factors are 1, 0.75, 0.5 and 0.25, and the final waypoint then
        // brings the rest position.
        const float fade = shake.fadeOut ? static_cast<float>(swings - k + 1) / static_cast<float>(swings) : 1.0f;
        const float angle = Random::Range(-halfSpread, halfSpread) * Mathf::Deg2Rad;
        shake.points[static_cast<size_t>(k)] = sign * shake.strength * fade * std::cos(angle);
        sign = -sign;
    }
}

// Finds the two waypoints around `progress` and blends between them along half a cosine. With four
// points, 0.5 gives x = 1.5, halfway from point 1 to point 2.
float Tween::ShakeOffset(double progress) const {
    const std::vector<float>& p = shake.points;
    if (p.size() < 2) return 0;
    const double segments = static_cast<double>(p.size() - 1);
    const double x = std::clamp(progress, 0.0, 1.0) * segments;
    // At progress 1 x equals the last index, so the cap keeps i + 1 inside the array and f becomes
    // 1, which yields the last waypoint.
    const size_t i = std::min(static_cast<size_t>(x), p.size() - 2);
    const double f = x - static_cast<double>(i);
    const double smooth = (1 - std::cos(f * 3.14159265358979323846)) / 2;  // eases into and out of each peak
    return F(p[i] + (p[i + 1] - p[i]) * smooth);
}

// ---- construction ------------------------------------------------------------------------------

template <class T>
TweenPtr Tween::MakeValue(std::function<T()> getter, std::function<void(T)> setter, T endValue, float seconds) {
    auto tween = std::allocate_shared<Tween>(SlabAllocator<Tween>(), Private{});
    tween->duration = std::max(0.0f, seconds);
    // The tween still runs for its duration and fires its callbacks, so chained calls and
    // sequences keep working.
    if (!getter || !setter) {
        Log::Warning("TweenEngine::To: empty getter or setter; the tween only waits");
        return tween;
    }
    tween->writes = Writes::Accessor;
    tween->components = ComponentsOf<T>();
    Unpack(endValue, tween->to);
    tween->accessor = Access<T>{std::move(getter), std::move(setter)};
    return tween;
}

// The template body lives in this source file, so these lines make it available elsewhere. A
// further type needs a line here, an Unpack, a component count and cases in Read and Write.
template TweenPtr Tween::MakeValue<float>(std::function<float()>, std::function<void(float)>, float, float);
template TweenPtr Tween::MakeValue<int>(std::function<int()>, std::function<void(int)>, int, float);
template TweenPtr Tween::MakeValue<Vec2>(std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float);
template TweenPtr Tween::MakeValue<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
template TweenPtr Tween::MakeValue<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);

TweenPtr Tween::MakeTransform(Transform& transform, TransformProperty property, Vec3 endValue, float seconds) {
    auto tween = std::allocate_shared<Tween>(SlabAllocator<Tween>(), Private{});
    tween->duration = std::max(0.0f, seconds);
    tween->writes = Writes::TransformField;
    tween->transformProperty = property;
    tween->components = ComponentsOf(property);
    // Copies three numbers whatever the property; WriteAt reads as many as `components` says.
    Unpack(endValue, tween->to);
    tween->transform = &transform;
    tween->transformOwner = Ref<Object>(&transform.gameObject);
    tween->target = tween->transformOwner;
    return tween;
}

TweenPtr Tween::MakeShake(Transform& transform, float seconds, float strength, int vibrato, float randomness,
                          bool fadeOut) {
    auto tween = std::allocate_shared<Tween>(SlabAllocator<Tween>(), Private{});
    tween->duration = std::max(0.0f, seconds);
    tween->writes = Writes::ShakeRotation;
    tween->ease = Ease::Linear;
    tween->shake.strength = strength;
    tween->shake.vibrato = std::max(1, vibrato);
    tween->shake.randomness = randomness;
    tween->shake.fadeOut = fadeOut;
    tween->transform = &transform;
    tween->transformOwner = Ref<Object>(&transform.gameObject);
    tween->target = tween->transformOwner;
    return tween;
}

// Leaves the duration at its default; the functions to call live in blocks and are fired by
// FireDueCalls.
TweenPtr Tween::MakeCalls(bool realTime) {
    auto tween = std::allocate_shared<Tween>(SlabAllocator<Tween>(), Private{});
    tween->ease = Ease::Linear;
    tween->realTime = realTime;
    return tween;
}

// Adds an empty block at the tail, so blocks are walked in the order they were added. The tween
// owns it until FreeCalls.
void Tween::AddCallBlock() {
    auto* block = ::new (Slab::Allocate(sizeof(CallBlock))) CallBlock;
    (lastCalls ? lastCalls->next : firstCalls) = block;
    lastCalls = block;
}

// The function sits in the onComplete slot, so it runs when the wait ends. Killing the tween
// without completing skips it, and a later OnComplete replaces it.
TweenPtr Tween::MakeWait(float seconds, Callback&& fn, bool realTime) {
    auto tween = std::allocate_shared<Tween>(SlabAllocator<Tween>(), Private{});
    tween->duration = std::max(0.0f, seconds);
    tween->ease = Ease::Linear;
    tween->realTime = realTime;
    tween->onComplete = std::move(fn);
    return tween;
}
