#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/time/Tween.h"

/// Handle to a sequence; see TweenPtr.
using SequencePtr = std::shared_ptr<Sequence>;

/// A timeline of tweens, intervals and callbacks played as one tween (TweenEngine::NewSequence).
/// It owns the tweens added to it: they leave the engine's top-level list, their delays count
/// inside the timeline, and they follow the sequence's time kind and pausing. Time left over when
/// one tween ends carries into the next, and callbacks and completions fire in time order even
/// when one delta crosses several. Build it before it first steps. Loops restart or yoyo (a
/// backward pass fires the callbacks it crosses again); Incremental counts as Restart. The
/// timeline plays linearly: ease the tweens inside it. An endless tween added to it plays once.
class Sequence final : public Tween {
public:
    explicit Sequence(Private);

    /// Adds a tween at the end of the timeline.
    SequencePtr Append(const TweenPtr& tween);
    /// Adds a tween that starts together with the one added last.
    SequencePtr Join(const TweenPtr& tween);
    /// Adds a tween at `atTime` seconds of the timeline.
    SequencePtr Insert(float atTime, const TweenPtr& tween);
    /// Adds a tween at the start, moving everything else later by its length.
    SequencePtr Prepend(const TweenPtr& tween);
    /// Adds `seconds` of nothing at the end.
    SequencePtr AppendInterval(float seconds);
    /// Adds `seconds` of nothing at the start.
    SequencePtr PrependInterval(float seconds);
    /// Calls `fn` when the timeline reaches its present end.
    SequencePtr AppendCallback(std::function<void()> fn);
    /// Calls `fn` when the timeline reaches `atTime` seconds.
    SequencePtr InsertCallback(float atTime, std::function<void()> fn);

private:
    friend class Tween;
    friend class TweenEngine;

    /// A tween or a callback placed on the timeline.
    struct Item {
        TweenPtr tween;                  ///< nullptr for a callback.
        std::function<void()> callback;  ///< Set for a callback.
        double start = 0;                ///< Timeline seconds where it begins.
        double span = 0;                 ///< Seconds it lasts: delay + loops × duration; 0 for a callback.
    };

    /// This sequence's own handle, for chaining.
    SequencePtr Me();
    /// Whether `tween` may be added now (logs why not).
    bool Accepts(const TweenPtr& tween, const char* what);
    /// Places an item, keeping start order (ties in order of addition, or first when `front`).
    void Place(Item item, bool front);
    /// Moves every item later by `seconds`.
    void Shift(double seconds);
    /// The earliest item boundary (start, end of delay, end) after `time`; infinity if none.
    double NextBoundary(double time) const;
    /// The latest item boundary before `time`; 0 if none.
    double PreviousBoundary(double time) const;
    /// Moves the cursor to timeline `time` within the current pass, in time order.
    bool Sweep(double time, std::uint32_t serial);
    /// Puts every item's values back to the timeline start, latest first, silently.
    void RewindItems();
    /// Moves every item to its end (stepping backwards across a restart).
    bool ForwardItems(std::uint32_t serial);
    /// A yoyo plays every second pass backwards.
    bool PassIsBackward(std::int64_t index) const;
    /// GoTo for a sequence: passes, sweeps, OnUpdate, OnComplete.
    void MoveTimeline(double seconds);
    /// Kills the tweens inside with this target; returns how many.
    int KillChildren(const Object* object);
    /// Lets go of the callbacks and of the functions of every tween inside.
    void ReleaseItems();

    std::vector<Item> items;      ///< Sorted by start; ties keep their order of addition.
    double lastStart = 0;         ///< Where the tween added last starts (Join uses it).
    double cursor = 0;            ///< Timeline seconds reached in the current pass.
    std::int64_t pass = 0;        ///< Current loop, from 0.
    bool cursorInclusive = true;  ///< A callback exactly at the cursor still fires (a pass just began).
};
