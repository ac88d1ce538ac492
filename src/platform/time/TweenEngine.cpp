#include "platform/time/TweenEngine.h"

#include <algorithm>
#include <utility>

#include "platform/core/Slab.h"

namespace {

struct EngineState {
    std::vector<Tween*> tweens;       ///< Top-level tweens in creation order, the order they step in.
    std::vector<TweenPtr> owners;     ///< The same tweens' handles in any order (slot kept by each tween).
    std::vector<Tween*> ended;        ///< Top-level tweens ended since the last pass; functions not yet released.
    std::vector<TweenPtr> graveyard;  ///< Handles let go by the last pass; kept for its capacity.
    bool sweepNow = false;            ///< A tween joined a sequence: take it off the list.
    int depth = 0;                    ///< Open Guards; removal waits until it is back to 0.
};

EngineState& State() {
    static EngineState state;
    return state;
}

/// Whether a top-level tween is bound to `object` (a destroyed target matches nothing).
bool BoundTo(const Tween& tween, const Object* object) { return object && tween.Target() == object; }

}  // namespace

TweenEngine::Guard::Guard() { ++State().depth; }

TweenEngine::Guard::~Guard() {
    if (--State().depth == 0) Compact();
}

void TweenEngine::NoteEnded(Tween* tween) { State().ended.push_back(tween); }

void TweenEngine::NoteNested() { State().sweepNow = true; }

void TweenEngine::Compact() {
    EngineState& s = State();
    if (s.ended.empty() && !s.sweepNow) return;
    // Releasing captured state may run destructors that make or end tweens; new ones land in
    // `tweens`, newly ended ones at the back of `ended`.
    ++s.depth;
    for (size_t i = 0; i < s.ended.size(); ++i) s.ended[i]->ReleaseFunctions();
    s.ended.clear();
    s.sweepNow = false;
    // The ordered list holds plain pointers, so taking the ended and nested ones out moves no
    // handle; their handles leave the unordered owner list by swapping with its last one.
    size_t kept = 0;
    for (size_t i = 0; i < s.tweens.size(); ++i) {
        Tween* tween = s.tweens[i];
        if (tween->active && !tween->nested) {
            s.tweens[kept++] = tween;
            continue;
        }
        // Its handle goes to the graveyard (a nested tween's is simply let go there: its
        // sequence owns it now) and the owner list's last handle fills the gap.
        const size_t slot = tween->engineSlot;
        s.graveyard.push_back(std::move(s.owners[slot]));
        if (slot + 1 != s.owners.size()) {
            s.owners[slot] = std::move(s.owners.back());
            s.owners[slot]->engineSlot = slot;
        }
        s.owners.pop_back();
        tween->engineSlot = Tween::NO_SLOT;
    }
    s.tweens.resize(kept);
    s.graveyard.clear();
    --s.depth;
}

TweenPtr TweenEngine::Adopt(TweenPtr&& tween) {
    EngineState& s = State();
    tween->engineSlot = s.owners.size();
    s.owners.push_back(tween);
    s.tweens.push_back(tween.get());
    return std::move(tween);
}

void TweenEngine::Step(float scaledDelta, float unscaledDelta) {
    EngineState& s = State();
    const double scaled = std::max(0.0f, scaledDelta);
    const double unscaled = std::max(0.0f, unscaledDelta);
    Guard guard;
    // The list as it was when the step began: tweens made by callbacks wait for the next step.
    const size_t count = s.tweens.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* tween = s.tweens[i];  // the object stays put even if the list reallocates
        if (!tween->active || tween->nested || !tween->playing) continue;
        tween->Advance(tween->realTime ? unscaled : scaled);
    }
}

TweenPtr TweenEngine::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                         float seconds) {
    return Adopt(Tween::MakeValue<float>(std::move(getter), std::move(setter), endValue, seconds));
}

TweenPtr TweenEngine::To(std::function<int()> getter, std::function<void(int)> setter, int endValue, float seconds) {
    return Adopt(Tween::MakeValue<int>(std::move(getter), std::move(setter), endValue, seconds));
}

TweenPtr TweenEngine::To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 endValue,
                         float seconds) {
    return Adopt(Tween::MakeValue<Vec2>(std::move(getter), std::move(setter), endValue, seconds));
}

TweenPtr TweenEngine::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 endValue,
                         float seconds) {
    return Adopt(Tween::MakeValue<Vec3>(std::move(getter), std::move(setter), endValue, seconds));
}

TweenPtr TweenEngine::To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                         float seconds) {
    return Adopt(Tween::MakeValue<Color>(std::move(getter), std::move(setter), endValue, seconds));
}

TweenPtr TweenEngine::ToTransform(Transform& transform, TransformProperty property, Vec3 endValue, float seconds) {
    return Adopt(Tween::MakeTransform(transform, property, endValue, seconds));
}

TweenPtr TweenEngine::ShakeRotation(Transform& transform, float seconds, float strength, int vibrato,
                                    float randomness, bool fadeOut) {
    return Adopt(Tween::MakeShake(transform, seconds, strength, vibrato, randomness, fadeOut));
}

TweenPtr TweenEngine::DelayedCall(float delay, Callback fn, bool ignoreTimeScale) {
    return Adopt(Tween::MakeWait(delay, std::move(fn), ignoreTimeScale));
}

Callback& TweenEngine::NewCall(float delay, bool ignoreTimeScale) {
    EngineState& s = State();
    Tween* timer = s.tweens.empty() ? nullptr : s.tweens.back();
    if (!timer || !timer->Joins(ignoreTimeScale)) timer = Adopt(Tween::MakeCalls(ignoreTimeScale)).get();
    return timer->AddCall(delay);
}

SequencePtr TweenEngine::NewSequence() {
    auto sequence = std::allocate_shared<Sequence>(SlabAllocator<Sequence>(), Tween::Private{});
    Adopt(TweenPtr(sequence));
    return sequence;
}

int TweenEngine::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    EngineState& s = State();
    Guard guard;
    int killed = 0;
    const size_t count = s.tweens.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* tween = s.tweens[i];
        if (!tween->active || tween->nested) continue;
        if (BoundTo(*tween, target)) {
            tween->Kill(complete);
            ++killed;
        } else if (tween->isSequence) {
            killed += static_cast<Sequence*>(tween)->KillChildren(target);
        }
    }
    return killed;
}

void TweenEngine::KillAll(bool complete) {
    EngineState& s = State();
    Guard guard;
    const size_t count = s.tweens.size();
    for (size_t i = 0; i < count; ++i) {
        Tween* tween = s.tweens[i];
        if (tween->active && !tween->nested) tween->Kill(complete);
    }
}

void TweenEngine::PauseAll() {
    for (Tween* tween : State().tweens) tween->playing = false;
}

void TweenEngine::PlayAll() {
    for (Tween* tween : State().tweens) tween->playing = true;
}

void TweenEngine::Pause(const Object* target) {
    for (Tween* tween : State().tweens)
        if (BoundTo(*tween, target)) tween->playing = false;
}

void TweenEngine::Play(const Object* target) {
    for (Tween* tween : State().tweens)
        if (BoundTo(*tween, target)) tween->playing = true;
}

int TweenEngine::TotalActive() {
    int total = 0;
    for (Tween* tween : State().tweens)
        if (tween->active && !tween->nested) ++total;
    return total;
}

void TweenEngine::Clear() {
    EngineState& s = State();
    Guard guard;
    for (Tween* tween : s.tweens) tween->Drop();
}
