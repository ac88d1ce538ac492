/*
 * Answers timing questions about a playing animation from its duration and the unwrapped
 * trackTime.
 */
#include "platform/anim/TrackEntry.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animation.h"

TrackEntry::TrackEntry(const Animation& animation, int track, bool looping, float startDelay)
    : animationName(animation.name), trackIndex(track), loop(looping), delay(startDelay), anim(&animation) {}

float TrackEntry::duration() const { return anim->duration; }

float TrackEntry::AnimationTime() const {
    const float d = anim->duration;
    // A zero duration would make fmod return NaN.
    if (d <= 0) return 0;
    if (!loop) return std::min(trackTime, d);
    const float t = std::fmod(trackTime, d);
    // fmod keeps the sign of trackTime: -0.5 with a duration of 2 stays -0.5 and is moved up to
    // 1.5.
    return t < 0 ? t + d : t;
}
