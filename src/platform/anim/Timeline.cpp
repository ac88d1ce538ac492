/*
 * Turns a timeline's keys into one value at a given time: a binary search finds the surrounding
 * pair, then the value is held or blended. The search relies on the keys being sorted by time.
 */
#include "platform/anim/Timeline.h"

#include <algorithm>

#include "platform/core/Math.h"

const char* PropName(Prop prop) {
    switch (prop) {
        case Prop::X: return "X";
        case Prop::Y: return "Y";
        case Prop::Rotation: return "Rotation";
        case Prop::ScaleX: return "ScaleX";
        case Prop::ScaleY: return "ScaleY";
        case Prop::Alpha: return "Alpha";
        case Prop::Red: return "Red";
        case Prop::Green: return "Green";
        case Prop::Blue: return "Blue";
        case Prop::Frame: return "Frame";
    }
    return "?";
}

float Timeline::Evaluate(float time) const {
    if (keys.empty()) return 0;
    // First key strictly after `time`: keys sharing a time resolve to the last of them.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    const Keyframe& prev = *(next - 1);
    // Frame values are indices, so they hold whatever curve the key has.
    if (prop == Prop::Frame || next->curve == Curve::Stepped) return prev.value;
    // The divisor is above 0, since prev.time <= time < next->time. Linear keys (1, 10) and (3,
    // 20) at time 1.5 give u = 0.25 and the value 12.5.
    const float u = (time - prev.time) / (next->time - prev.time);
    return Mathf::LerpUnclamped(prev.value, next->value, Curves::Apply(next->curve, u));
}
