#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/SkeletonData.h"
#include "platform/anim/TrackEntry.h"

class Skeleton;

/// What a rig is playing: a few tracks, each with a current entry and a queue. Time advances
/// only through Update; Apply poses a skeleton. Higher tracks override lower ones per property.
class AnimationState {
public:
    /// Tracks 0 .. MAX_TRACKS-1.
    static constexpr int MAX_TRACKS = 4;
    /// Most Complete calls one Update fires for one entry (a very short loop and a long step).
    static constexpr int MAX_COMPLETES_PER_UPDATE = 64;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data = nullptr);

    /// Multiplies every track's speed. Not below 0.
    float timeScale = 1;

    /// Plays `name` on `track` from its start, replacing what plays or waits there (End fires for
    /// the replaced entry). Returns the entry now on the track. Unknown name or bad track: logged,
    /// nullptr, nothing changes.
    TrackEntry* SetAnimation(int track, const std::string& name, bool loop);
    /// Queues `name` after the entries already on `track`; it starts `delay` seconds after the
    /// previous one starts, or when that one reaches its end (end of its current loop) if `delay` <= 0.
    /// On an empty track it plays at once. Unknown name or bad track: logged, nullptr.
    TrackEntry* AddAnimation(int track, const std::string& name, bool loop, float delay = 0);
    /// Stops the track and drops its queue; the bones it drove go back to the setup pose on the next Apply.
    void ClearTrack(int track);
    /// ClearTrack on every track.
    void ClearTracks();
    /// The entry playing on `track`, or nullptr.
    TrackEntry* GetCurrent(int track) const;
    /// No entry, playing or queued, has a Complete or End handler: dropping the entries then
    /// calls nothing and only frees storage.
    bool HoldsNoHandlers() const;

    /// Advances every track by `delta` seconds × timeScale × the entry's timeScale, firing
    /// Complete and End and starting queued entries (leftover time carries over). Negative or
    /// non-finite delta: logged once, treated as 0.
    void Update(float delta);
    /// Poses `skeleton` (bound to the same data) from the current entries: setup pose plus offsets.
    void Apply(Skeleton& skeleton) const;

    /// The data animations are looked up in.
    const std::shared_ptr<const SkeletonData>& data() const { return skeletonData; }

private:
    struct Track {
        std::shared_ptr<TrackEntry> current;
        std::vector<std::shared_ptr<TrackEntry>> queued;  ///< Short; a vector allocates nothing while empty.
    };

    const Animation* Find(int track, const std::string& name, const char* caller) const;
    void Advance(int track, float delta);
    /// Stops `t` and drops its queue, firing End for what played.
    void Clear(Track& t);
    /// How many times Complete is due for a step of `entry` from `before` to `after` (a single
    /// play notes that it has completed).
    static int CompletesDue(TrackEntry& entry, float before, float after);
    bool FireCompletes(int track, const std::shared_ptr<TrackEntry>& entry, float before, float after);
    /// The entry's own speed, 0 when negative or not finite.
    static float SpeedOf(const TrackEntry& entry);
    static float StartTime(const TrackEntry& previous, float delay);
    static void FireEnd(TrackEntry& entry);

    std::shared_ptr<const SkeletonData> skeletonData;
    std::array<Track, MAX_TRACKS> tracks;
    /// A bit per track that has a current entry, so questions about the entries skip empty tracks.
    std::uint8_t busyTracks = 0;
    bool warnedDelta = false;
    mutable bool warnedSkeleton = false;
};
