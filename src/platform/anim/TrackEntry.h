#pragma once
#include <functional>
#include <string>

struct Animation;

/// One animation playing on a track of an AnimationState. Owned by the state: valid while it is
/// on its track (or queued there); do not keep the pointer after the track is replaced or cleared.
class TrackEntry {
public:
    TrackEntry(const Animation& animation, int track, bool loop, float delay);

    const std::string animationName;  ///< The animation played.
    const int trackIndex;             ///< The track it plays on.
    bool loop;                        ///< Wraps at the end; otherwise holds the last pose.
    float trackTime = 0;              ///< Seconds played since it started (not wrapped).
    float timeScale = 1;              ///< This entry's speed; multiplies the state's. Not below 0.
    float delay;                      ///< Queued entries: seconds after the previous one starts; <= 0 means when it ends.

    /// Called each time a loop ends, or once when a single play reaches its end.
    std::function<void(TrackEntry&)> Complete;
    /// Called once when the entry leaves its track (replaced, cleared, or followed by a queued one).
    std::function<void(TrackEntry&)> End;

    /// Length of the animation in seconds.
    float duration() const;
    /// Time into the animation: wrapped when looping, held at the end otherwise.
    float AnimationTime() const;
    /// The animation played.
    const Animation& animation() const { return *anim; }

private:
    friend class AnimationState;
    const Animation* anim;   ///< Owned by the state's SkeletonData.
    bool completed = false;  ///< A single play has fired Complete.
    float startAt = 0;       ///< Queued: the previous entry's trackTime at which this one takes over.
};
