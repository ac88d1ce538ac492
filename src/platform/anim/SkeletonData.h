#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/anim/Timeline.h"
#include "platform/render/Sprite.h"

/// The animations of one rig and the bones they name. Immutable once built; shared between
/// every object that carries the rig.
class SkeletonData {
public:
    class Builder;

    /// The rig's name, for the library and for log lines.
    const std::string& name() const { return dataName; }
    /// The animation of this name, or nullptr.
    const Animation* FindAnimation(std::string_view animationName) const;
    /// Every animation in the order authored.
    const std::vector<Animation>& animations() const { return animationList; }
    /// Bone paths named by timelines or frame lists; Timeline::boneIndex indexes this.
    const std::vector<std::string>& bones() const { return bonePaths; }
    /// Frame sprites of a bone for the Frame property (empty when it has none).
    const std::vector<SpritePtr>& FramesOf(int boneIndex) const;

    /// Where a bone that is a part of a SpritePartsRenderer lives: the object carrying the
    /// renderer (a path under the root, empty for the root) and the part's index.
    struct PartBinding {
        std::string object;
        int index = -1;  ///< Below 0: the bone is the object its path names.
    };
    /// The part a bone poses (index below 0 when the bone is an object).
    const PartBinding& PartOf(int boneIndex) const;

private:
    int BoneIndex(const std::string& path);

    std::string dataName;
    std::vector<Animation> animationList;
    std::vector<std::string> bonePaths;
    std::vector<std::vector<SpritePtr>> boneFrames;  ///< Parallel to bonePaths.
    std::vector<PartBinding> boneParts;              ///< Parallel to bonePaths.
};

/// Authors rig data in code:
/// SkeletonData::Builder("deco").Animation("animation", 2).Key("gem1", Prop::Y, {{0, 0}, {1, 0.15f, Curve::InOutSine}, {2, 0}}).Build().
/// Bad input (keys before any animation, empty or non-finite keys, negative durations) is logged and skipped.
class SkeletonData::Builder {
public:
    explicit Builder(std::string name);

    /// Starts an animation; the following Key calls belong to it. A repeated name replaces the earlier one.
    Builder& Animation(std::string name, float duration);
    /// Adds a timeline to the current animation; keys are sorted by time. Replaces an earlier one of the same bone and property.
    Builder& Key(std::string bone, Prop prop, std::vector<Keyframe> keys);
    /// Sets the sprites a bone's Frame timeline picks from, by index.
    Builder& Frames(std::string bone, std::vector<SpritePtr> sprites);
    /// Makes `bone` part `index` of the SpritePartsRenderer on `object` (a path under the root,
    /// empty for the root) instead of an object: its timelines pose that part. A negative index
    /// is logged and ignored.
    Builder& Part(std::string bone, std::string object, int index);
    /// Hands over the data; the builder is empty afterwards.
    std::shared_ptr<SkeletonData> Build();

private:
    std::shared_ptr<SkeletonData> data;
    int current = -1;  ///< Index of the animation Key adds to; -1 before the first.
};
