/*
 * Plays clips on independent tracks and turns their times into a pose. Set and Add put entries on
 * a track, Update moves each current entry's clock, fires its handlers and promotes queued
 * entries, and Apply samples the result without advancing time. Handlers may call back into this
 * object, so the track is brought up to date before End fires and checked again after each call. A
 * queued entry's `startAt` is measured on the clock of the entry before it.
 */
#include "platform/core/Slab.h"
#include "platform/anim/AnimationState.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "platform/anim/Skeleton.h"
#include "platform/core/Log.h"

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : skeletonData(std::move(data)) {}

const Animation* AnimationState::Find(int track, const std::string& name, const char* caller) const {
    // Spelt out only for a log line: a crack asks for its colour each time it is handed out.
    const auto rig = [this] { return skeletonData ? "'" + skeletonData->name() + "'" : std::string("without data"); };
    if (track < 0 || track >= MAX_TRACKS) {
        Log::Warning(std::string("AnimationState::") + caller + ": track " + std::to_string(track) + " out of 0.." +
                     std::to_string(MAX_TRACKS - 1) + " (rig " + rig() + ", animation '" + name + "'); ignored");
        return nullptr;
    }
    const Animation* anim = skeletonData ? skeletonData->FindAnimation(name) : nullptr;
    if (!anim)
        Log::Warning(std::string("AnimationState::") + caller + ": rig " + rig() + " has no animation '" + name + "'; ignored");
    return anim;
}

void AnimationState::FireEnd(TrackEntry& entry) {
    if (!entry.End) return;
    // Calling a copy keeps the running function alive if the handler assigns a new one to the
    // entry.
    auto handler = entry.End;  // the handler may replace entry.End
    handler(entry);
}

TrackEntry* AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
    const Animation* anim = Find(track, name, "SetAnimation");
    if (!anim) return nullptr;
    auto entry = std::allocate_shared<TrackEntry>(SlabAllocator<TrackEntry>(), *anim, track, loop, 0.0f);
    Track& t = tracks[static_cast<size_t>(track)];
    std::shared_ptr<TrackEntry> old = std::exchange(t.current, entry);
    busyTracks = static_cast<std::uint8_t>(busyTracks | 1u << track);
    // The new entry, the busy bit and the empty queue are all in place before End fires. Anything
    // the handler sets or queues on this track therefore survives, and the returned pointer is
    // null if the handler cleared it.
    t.queued.clear();
    if (old) FireEnd(*old);
    // An End handler may have started something else here; the newest call wins.
    return t.current.get();
}

TrackEntry* AnimationState::AddAnimation(int track, const std::string& name, bool loop, float delay) {
    const Animation* anim = Find(track, name, "AddAnimation");
    if (!anim) return nullptr;
    Track& t = tracks[static_cast<size_t>(track)];
    // With nothing to wait for, `delay` is dropped.
    if (!t.current) return SetAnimation(track, name, loop);
    if (!std::isfinite(delay)) delay = 0;
    auto entry = std::allocate_shared<TrackEntry>(SlabAllocator<TrackEntry>(), *anim, track, loop, delay);
    // Just the head of the queue gets a start time now. Those behind it wait until their
    // predecessor takes over, when Advance works theirs out from `delay`.
    if (t.queued.empty()) entry->startAt = StartTime(*t.current, delay);
    t.queued.push_back(entry);
    return entry.get();
}

float AnimationState::StartTime(const TrackEntry& previous, float delay) {
    if (delay > 0) return std::max(delay, previous.trackTime);
    const float d = previous.duration();
    if (d <= 0 || previous.trackTime < d) return std::max(d, previous.trackTime);
    if (!previous.loop) return previous.trackTime;
    return (std::floor(previous.trackTime / d) + 1) * d;
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || track >= MAX_TRACKS) {
        Log::Warning("AnimationState::ClearTrack: track " + std::to_string(track) + " out of range; ignored");
        return;
    }
    Clear(tracks[static_cast<size_t>(track)]);
}

void AnimationState::Clear(Track& t) {
    std::shared_ptr<TrackEntry> old = std::move(t.current);
    // The bit's index comes from the position of `t` in the array, so `t` must be an element of
    // `tracks`.
    busyTracks = static_cast<std::uint8_t>(busyTracks & ~(1u << (&t - tracks.data())));
    t.queued.clear();
    if (old) FireEnd(*old);
}

// Each pass drops the lowest set bit: 0101 visits track 0, then track 2. `current` is used without
// a null check, which relies on SetAnimation and Clear keeping the bits in step with it.
bool AnimationState::HoldsNoHandlers() const {
    // Queued entries wait only behind a current one.
    for (unsigned busy = busyTracks; busy != 0; busy &= busy - 1) {
        const Track& t = tracks[static_cast<size_t>(std::countr_zero(busy))];
        const TrackEntry* current = t.current.get();
        if (current->Complete || current->End) return false;
        for (const auto& queued : t.queued)
            if (queued->Complete || queued->End) return false;
    }
    return true;
}

void AnimationState::ClearTracks() {
    // Queued entries wait only behind a current one.
    for (Track& t : tracks)
        if (t.current) Clear(t);
}

TrackEntry* AnimationState::GetCurrent(int track) const {
    if (track < 0 || track >= MAX_TRACKS) return nullptr;
    return tracks[static_cast<size_t>(track)].current.get();
}

void AnimationState::Update(float delta) {
    if (!std::isfinite(delta) || delta < 0) {
        if (!warnedDelta) {
            warnedDelta = true;
            Log::Warning("AnimationState::Update: time step " + std::to_string(delta) + " is not a finite non-negative number; using 0");
        }
        // A zero step still runs Advance, so a queued entry that is already due can start.
        delta = 0;
    }
    const float scale = std::isfinite(timeScale) && timeScale > 0 ? timeScale : 0.0f;
    for (int i = 0; i < MAX_TRACKS; ++i)
        if (tracks[static_cast<size_t>(i)].current) Advance(i, delta * scale);
}

float AnimationState::SpeedOf(const TrackEntry& entry) {
    return std::isfinite(entry.timeScale) && entry.timeScale > 0 ? entry.timeScale : 0.0f;
}

void AnimationState::Advance(int track, float delta) {
    Track& t = tracks[static_cast<size_t>(track)];
    if (TrackEntry* only = t.current.get(); only && !only->Complete && t.queued.empty()) {
        // Nothing to call and nothing to take over: the time only moves on.
        const float before = only->trackTime;
        only->trackTime = before + delta * SpeedOf(*only);
        // The count is not needed, but the call marks a single play as completed, so a Complete
        // handler attached after the end does not fire late.
        CompletesDue(*only, before, only->trackTime);
        return;
    }
    std::shared_ptr<TrackEntry> entry = t.current;  // keeps it alive through its own handlers
    // A queued entry that takes over mid-step gets the rest of the step; bounded against chains of empty clips.
    for (int hop = 0; entry && hop <= MAX_TRACKS * 4; ++hop) {
        const float speed = SpeedOf(*entry);
        const float before = entry->trackTime;
        const float after = before + delta * speed;
        entry->trackTime = after;
        if (!FireCompletes(track, entry, before, after)) return;
        if (t.queued.empty() || after < t.queued.front()->startAt) return;

        std::shared_ptr<TrackEntry> next = t.queued.front();
        t.queued.erase(t.queued.begin());
        // Turns the overshoot back into seconds before this entry's speed was applied. At speed 2,
        // passing a start time of 2.0 to reach 2.6 leaves 0.3 s, which the next entry scales by
        // its own speed.
        delta = speed > 0 ? (after - next->startAt) / speed : 0.0f;
        t.current = next;
        if (!t.queued.empty()) t.queued.front()->startAt = StartTime(*next, t.queued.front()->delay);
        FireEnd(*entry);
        // The End handler put something else on the track, or cleared it; the rest of the step is
        // dropped.
        if (t.current != next) return;
        entry = next;
    }
}

int AnimationState::CompletesDue(TrackEntry& entry, float before, float after) {
    const float d = entry.duration();
    if (entry.loop && d > 0) {
        // Counts the loop ends crossed: a 0.5 s clip going from 0.9 to 1.6 gives 3 - 1 = 2. Those
        // above the cap are lost, not carried over.
        const double loops = std::floor(double(after) / d) - std::floor(double(before) / d);
        return static_cast<int>(std::min<double>(loops, MAX_COMPLETES_PER_UPDATE));
    }
    // An entry whose time was set to the end by hand does not complete, since the step must begin
    // before the end. A clip of zero length completes on its first step, looping or not.
    if (!entry.completed && after >= d && (before < d || d <= 0)) {
        entry.completed = true;
        return 1;
    }
    return 0;
}

bool AnimationState::FireCompletes(int track, const std::shared_ptr<TrackEntry>& entry, float before, float after) {
    const int fires = CompletesDue(*entry, before, after);
    const Track& t = tracks[static_cast<size_t>(track)];
    for (int i = 0; i < fires; ++i) {
        if (entry->Complete) {
            auto handler = entry->Complete;  // the handler may replace entry->Complete
            handler(*entry);
        }
        // A handler replaced or cleared this entry, so its remaining calls are skipped and false
        // tells Advance to stop.
        if (t.current != entry) return false;
    }
    return true;
}

void AnimationState::Apply(Skeleton& skeleton) const {
    // Compares the data objects themselves; an equal copy does not count, as timelines address
    // bones by index.
    if (skeleton.data() != skeletonData.get()) {
        if (!warnedSkeleton) {
            warnedSkeleton = true;
            Log::Warning("AnimationState::Apply: the skeleton is bound to other data; not posed");
        }
        return;
    }
    // Starting from the setup pose returns properties that no current entry drives to rest. Tracks
    // are then written in rising order, which lets the higher one win.
    skeleton.ResetPose();
    for (const Track& t : tracks) {
        if (!t.current) continue;
        const float time = t.current->AnimationTime();
        for (const Timeline& line : t.current->animation().timelines) skeleton.SetValue(line.boneIndex, line.prop, line.Evaluate(time));
    }
    skeleton.WritePose();
}
