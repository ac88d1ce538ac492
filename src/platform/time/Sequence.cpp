/*
 * Plays a sorted list of tweens and callbacks as one tween. The building methods ask Accepts
 * first, then Place puts the item in order and stretches the duration. During play MoveTimeline
 * turns a time into a pass and a place within it, and Sweep walks the cursor there from boundary
 * to boundary, driving the children through GoTo. Callbacks may kill or move the sequence halfway,
 * so a move takes a serial from moves and unwinds once active or moves no longer match it.
 * Building must be over before the first step, as Accepts refuses additions afterwards.
 */
#include "platform/time/Sequence.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/time/Timing.h"
#include "platform/time/TweenEngine.h"

using Timing::EPSILON;

// The isSequence flag sends Tween::GoTo, Rewind and ReleaseFunctions down an unchecked cast to
// Sequence, so no other kind of tween may set it.
Sequence::Sequence(Private key) : Tween(key) {
    isSequence = true;
    ease = Ease::Linear;
}

// Needs a shared_ptr to own the sequence already, as shared_from_this throws otherwise.
SequencePtr Sequence::Me() { return std::static_pointer_cast<Sequence>(shared_from_this()); }

// ---- building ----------------------------------------------------------------------------------

bool Sequence::Accepts(const TweenPtr& tween, const char* what) {
    const char* problem = nullptr;
    // A sequence still inside its delay has not started but its position has moved, so both are
    // tested.
    if (started || position > 0) {
        problem = "the sequence has already started";
    } else if (nested) {
        // The parent stored this sequence's length when it was added, so growing it now would
        // leave that span too short. The refusal also rules out longer ownership cycles: once A
        // holds B, B can no longer take A.
        problem = "the sequence already belongs to another sequence";
    } else if (tween) {
        if (tween.get() == this) {
            problem = "a sequence cannot hold itself";
        } else if (!tween->active) {
            problem = "the tween is no longer active";
        } else if (tween->nested) {
            problem = "the tween already belongs to a sequence";
        } else if (tween->started || tween->position > 0) {
            problem = "the tween has already started";
        }
    }
    if (problem) {
        Log::Warning(std::string("Sequence::") + what + " ignored: " + problem);
        return false;
    }
    // Has to happen before the callers read Total() for the item's span, which would be infinite.
    if (tween && tween->EffectiveLoops() < 0) tween->loops = 1;  // an endless tween would never let the timeline end
    return true;
}

// With `front` the item goes before others of equal start (lower_bound), otherwise after them
// (upper_bound). Callbacks leave lastStart alone, so Join lines up with the last tween even when a
// callback was added in between.
void Sequence::Place(Item item, bool front) {
    const double start = item.start;
    auto at = front ? std::lower_bound(items.begin(), items.end(), start,
                                       [](const Item& i, double s) { return i.start < s; })
                    : std::upper_bound(items.begin(), items.end(), start,
                                       [](double s, const Item& i) { return s < i.start; });
    if (item.tween) {
        item.tween->nested = true;
        TweenEngine::NoteNested();
        lastStart = start;
    }
    // An item inserted inside the timeline leaves its length alone, while one that reaches past
    // the end extends it.
    duration = std::max(duration, start + item.span);
    items.insert(at, std::move(item));
}

// Moves lastStart and duration along with the items, so a later Join or Append still lines up.
// Prepending 1 s to a 2 s timeline moves the old start from 0 to 1 and the duration to 3.
void Sequence::Shift(double seconds) {
    for (Item& item : items) item.start += seconds;
    lastStart += seconds;
    duration += seconds;
}

// Starts at the present duration, not at the end of the last item, so an appended interval before
// it counts.
SequencePtr Sequence::Append(const TweenPtr& tween) {
    if (tween && Accepts(tween, "Append")) Place(Item{tween, {}, duration, tween->Total()}, false);
    return Me();
}

SequencePtr Sequence::Join(const TweenPtr& tween) {
    if (tween && Accepts(tween, "Join")) Place(Item{tween, {}, lastStart, tween->Total()}, false);
    return Me();
}

SequencePtr Sequence::Insert(float atTime, const TweenPtr& tween) {
    if (tween && Accepts(tween, "Insert")) Place(Item{tween, {}, std::max(0.0f, atTime), tween->Total()}, false);
    return Me();
}

SequencePtr Sequence::Prepend(const TweenPtr& tween) {
    if (tween && Accepts(tween, "Prepend")) {
        // Read after Accepts, which may have cut an endless tween to one loop.
        const double span = tween->Total();
        Shift(span);
        Place(Item{tween, {}, 0, span}, true);
    }
    return Me();
}

// Stores no item: the gap is just a longer duration.
SequencePtr Sequence::AppendInterval(float seconds) {
    if (Accepts(nullptr, "AppendInterval")) duration += std::max(0.0f, seconds);
    return Me();
}

SequencePtr Sequence::PrependInterval(float seconds) {
    if (Accepts(nullptr, "PrependInterval")) Shift(std::max(0.0f, seconds));
    return Me();
}

SequencePtr Sequence::AppendCallback(std::function<void()> fn) {
    if (fn && Accepts(nullptr, "AppendCallback")) Place(Item{nullptr, std::move(fn), duration, 0}, false);
    return Me();
}

SequencePtr Sequence::InsertCallback(float atTime, std::function<void()> fn) {
    if (fn && Accepts(nullptr, "InsertCallback")) Place(Item{nullptr, std::move(fn), std::max(0.0f, atTime), 0}, false);
    return Me();
}

// ---- playing -----------------------------------------------------------------------------------

bool Sequence::PassIsBackward(std::int64_t index) const { return loopType == LoopType::Yoyo && index % 2 == 1; }

// Looks strictly past `time`, which lets Sweep advance on each sub-step. A tween at 1 with delay
// 0.5 and span 2 yields 1, 1.5 and 3 in turn. The inner boundaries of a nested sequence are left
// to that sequence's own Sweep.
double Sequence::NextBoundary(double time) const {
    double best = std::numeric_limits<double>::infinity();
    for (const Item& item : items) {
        if (item.start > time) return std::min(best, item.start);  // later items begin later still
        if (!item.tween) continue;
        const double begin = item.start + item.tween->delay;
        const double end = item.start + item.span;
        if (begin > time) {
            best = std::min(best, begin);
        } else if (end > time) {
            best = std::min(best, end);
        }
    }
    return best;
}

double Sequence::PreviousBoundary(double time) const {
    double best = 0;
    for (const Item& item : items) {
        // Sorted order allows stopping here: later items begin at or after `time`, so their delays
        // and ends cannot lie before it.
        if (item.start >= time) break;
        best = std::max(best, item.start);
        if (!item.tween) continue;
        const double begin = item.start + item.tween->delay;
        const double end = item.start + item.span;
        if (begin < time) best = std::max(best, begin);
        if (end < time) best = std::max(best, end);
    }
    return best;
}

// Returns false when a callback or setter ended the sequence or moved it again, and the caller
// must then stop without touching its state. The loops run at least once even when `time` equals
// the cursor, which lets a callback at 0 fire on the first step.
bool Sequence::Sweep(double time, std::uint32_t serial) {
    // Sub-steps from one item boundary to the next, so that a tween ending inside this delta hands
    // its leftover time to the next one and every callback sees the values of its moment.
    const auto alive = [this, serial] { return active && moves == serial; };
    if (time >= cursor) {
        do {
            const double next = std::min(time, NextBoundary(cursor));
            for (size_t i = 0; i < items.size(); ++i) {
                Item& item = items[i];
                if (item.start > next) break;
                if (!item.tween) {
                    // Fires callbacks in the range from cursor (excluded) to next (included), so
                    // none fires twice when a step ends right on it. At the start of a pass the
                    // lower end counts too, or a callback at 0 would be skipped.
                    if (item.start > cursor || (cursorInclusive && item.start == cursor)) {
                        item.callback();
                        if (!alive()) return false;
                    }
                    continue;
                }
                Tween& child = *item.tween;
                if (!child.active) continue;
                if (child.TargetLost()) {
                    child.Drop();
                    continue;
                }
                // Capped at the span, so a tween that has ended is sent to the same position again
                // and returns early.
                child.GoTo(std::min(next - item.start, item.span));
                if (!alive()) return false;
            }
            cursor = next;
            cursorInclusive = false;
        } while (cursor < time);
        return true;
    }
    // Backwards (a yoyo's return): the tweens reach each moment before its callbacks fire.
    do {
        const double next = std::max(time, PreviousBoundary(cursor));
        for (size_t i = items.size(); i-- > 0;) {
            Item& item = items[i];
            // A tween that never started has captured no start value and has nothing to undo.
            if (!item.tween || !item.tween->active || !item.tween->started) continue;
            Tween& child = *item.tween;
            if (child.TargetLost()) {
                child.Drop();
                continue;
            }
            // A tween that begins after `next` clamps to 0, which writes its start value.
            child.GoTo(std::clamp(next - item.start, 0.0, item.span));
            if (!alive()) return false;
        }
        for (size_t i = items.size(); i-- > 0;) {
            Item& item = items[i];
            // The range is mirrored here: from next (included) to cursor (excluded), latest first.
            if (item.tween || item.start >= cursor || item.start < next) continue;
            item.callback();
            if (!alive()) return false;
        }
        cursor = next;
        cursorInclusive = false;
    } while (cursor > time);
    return true;
}

// Going backwards matters when two tweens write the same value. With A moving 0 to 1 and then B
// moving 1 to 2, B puts back 1 and A then 0; the other order would leave 1.
void Sequence::RewindItems() {
    for (size_t i = items.size(); i-- > 0;) {
        Tween* child = items[i].tween.get();
        if (child && child->active) child->Rewind();
    }
}

// Runs earliest first, so the later of two tweens on one value has the last word, as at the end of
// a forward pass.
bool Sequence::ForwardItems(std::uint32_t serial) {
    for (size_t i = 0; i < items.size(); ++i) {
        Tween* child = items[i].tween.get();
        if (!child || !child->active) continue;
        if (child->TargetLost()) {
            child->Drop();
            continue;
        }
        child->GoTo(items[i].span);
        if (!active || moves != serial) return false;
    }
    return true;
}

void Sequence::MoveTimeline(double seconds) {
    const double total = Total();
    const double p = Timing::Clamp(seconds, total);
    const bool first = !started;
    // Rewind sets the position to -1, so a rewound sequence gets past this test even when sent to
    // 0.
    if (!first && p == position) return;
    position = p;
    // A move made by a callback raises the counter again, which tells this one that it is out of
    // date.
    const std::uint32_t serial = ++moves;
    if (first) {
        if (p + EPSILON < delay) return;
        started = true;
        pass = 0;
        cursor = 0;
        cursorInclusive = true;
        if (!Fire(onStart, serial)) return;
    }
    // The pass and the time within it; a pass boundary belongs to the pass that ends there.
    std::int64_t targetPass = 0;
    double within = 0;
    if (duration > 0) {
        double cycles = std::max(0.0, p - delay) / duration;
        const double whole = std::round(cycles);
        if (std::fabs(cycles - whole) * duration <= EPSILON) cycles = whole;
        // With a duration of 2 and 4 s played, cycles is 2, so loop is 1 and within is 2: the end
        // of the second pass, not the start of a third.
        double loop = cycles > 0 ? std::ceil(cycles) - 1 : 0;
        const int count = EffectiveLoops();
        if (count >= 0) loop = std::min(loop, static_cast<double>(count - 1));
        targetPass = static_cast<std::int64_t>(loop);
        within = std::clamp((cycles - loop) * duration, 0.0, duration);
    }
    // Passes are finished one by one, so a delta that spans several still fires the callbacks of
    // each.
    while (pass < targetPass) {
        if (!Sweep(PassIsBackward(pass) ? 0 : duration, serial)) return;
        ++pass;
        if (loopType == LoopType::Yoyo) {
            cursorInclusive = false;  // the turning point's callbacks fired as the last pass ended
        } else {
            RewindItems();
            cursor = 0;
            cursorInclusive = true;
        }
    }
    while (pass > targetPass) {  // only when an enclosing yoyo plays this sequence backwards
        if (!Sweep(PassIsBackward(pass) ? duration : 0, serial)) return;
        --pass;
        if (loopType != LoopType::Yoyo) {
            // Stepping back over a restart lands at the end of the earlier pass, so the values
            // must be there before the backward sweep begins.
            if (!ForwardItems(serial)) return;
            cursor = duration;
        }
        cursorInclusive = false;
    }
    // A backward pass counts down. In a yoyo of 2 s, 2.5 s played is 0.5 s into pass 1, so the
    // cursor goes to 1.5.
    if (!Sweep(PassIsBackward(pass) ? duration - within : within, serial)) return;
    if (!Fire(onUpdate, serial)) return;
    if (p >= total) {
        if (!completeFired) {
            completeFired = true;
            Fire(onComplete, serial);
        }
    } else {
        // Moving back off the end lets onComplete fire again on the next arrival.
        completeFired = false;
    }
}

// A nested sequence that matches counts as one and its own items are not searched. Killed items
// stay in the list, so the timeline keeps its length and other starts.
int Sequence::KillChildren(const Object* object) {
    int killed = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        Tween* child = items[i].tween.get();
        if (!child || !child->active) continue;
        if (child->target.Get() == object) {
            child->Kill(false);
            ++killed;
        } else if (child->isSequence) {
            killed += static_cast<Sequence*>(child)->KillChildren(object);
        }
    }
    return killed;
}

// Frees whatever the functions captured, such as a handle to this very sequence that would keep it
// alive. Sweep calls callbacks without testing them, so the sequence must not be played after
// this.
void Sequence::ReleaseItems() {
    for (Item& item : items) {
        item.callback = nullptr;
        if (item.tween) item.tween->ReleaseFunctions();
    }
}
