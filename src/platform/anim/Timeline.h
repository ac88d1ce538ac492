#pragma once
#include <string>
#include <vector>

#include "platform/anim/Curve.h"

/// The bone property a timeline drives, relative to the bone's setup pose.
enum class Prop {
    X,         ///< Added to the setup x (world units, or canvas units on UI bones).
    Y,         ///< Added to the setup y.
    Rotation,  ///< Degrees added to the setup rotation, counter-clockwise.
    ScaleX,    ///< Multiplies the setup x scale.
    ScaleY,    ///< Multiplies the setup y scale.
    Alpha,     ///< Multiplies the setup colour's alpha.
    Red,       ///< Multiplies the setup colour's red.
    Green,     ///< Multiplies the setup colour's green.
    Blue,      ///< Multiplies the setup colour's blue.
    Frame,     ///< Index into the bone's frame sprites; always stepped; below 0 shows the setup sprite.
};

/// Number of Prop values.
constexpr int PROP_COUNT = 10;

/// Readable name of a property, for log lines.
const char* PropName(Prop prop);

/// One key of a timeline. The curve shapes the way in from the previous key.
struct Keyframe {
    float time = 0;                ///< Seconds from the start of the animation.
    float value = 0;               ///< Offset, degrees, factor or frame index, by property.
    Curve curve = Curve::Linear;   ///< How this key is reached from the one before.
};

/// The keys of one property of one bone.
struct Timeline {
    std::string bone;             ///< Path from the rig root: a child name, "a/b", or "" for the root.
    int boneIndex = 0;            ///< Index of `bone` in SkeletonData::bones().
    Prop prop = Prop::X;          ///< What the keys drive.
    std::vector<Keyframe> keys;   ///< Sorted by time; never empty once built.

    /// The value at `time` seconds: the first key's value before it, the last key's after it.
    float Evaluate(float time) const;
};
