/*
 * Stores a rig's animations and bones, and the builder that fills them. Paths, frames and part
 * bindings sit in parallel lists sharing one bone index, which timelines also carry. Animation
 * selects the animation that following Key calls add to, while Frames and Part apply to the whole
 * rig. Build hands the data over and ends the builder's use. Bad input is logged, then dropped or
 * replaced, so building carries on.
 */
#include "platform/anim/SkeletonData.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

const Animation* SkeletonData::FindAnimation(std::string_view animationName) const {
    for (const auto& a : animationList)
        if (a.name == animationName) return &a;
    return nullptr;
}

// An index out of range gives a shared empty list, so callers can use the reference unchecked.
const std::vector<SpritePtr>& SkeletonData::FramesOf(int boneIndex) const {
    static const std::vector<SpritePtr> none;
    if (boneIndex < 0 || boneIndex >= static_cast<int>(boneFrames.size())) return none;
    return boneFrames[static_cast<size_t>(boneIndex)];
}

const SkeletonData::PartBinding& SkeletonData::PartOf(int boneIndex) const {
    static const PartBinding none;
    if (boneIndex < 0 || boneIndex >= static_cast<int>(boneParts.size())) return none;
    return boneParts[static_cast<size_t>(boneIndex)];
}

// Finds the bone or adds it on first mention: asking for "a", "b", "a" gives 0, 1, 0. All three
// lists must grow together here, and entries are not removed, so indices already stored in
// timelines stay valid.
int SkeletonData::BoneIndex(const std::string& path) {
    const auto it = std::find(bonePaths.begin(), bonePaths.end(), path);
    if (it != bonePaths.end()) return static_cast<int>(it - bonePaths.begin());
    bonePaths.push_back(path);
    boneFrames.emplace_back();
    boneParts.emplace_back();
    return static_cast<int>(bonePaths.size()) - 1;
}

SkeletonData::Builder::Builder(std::string name) : data(std::make_shared<SkeletonData>()) {
    data->dataName = std::move(name);
}

SkeletonData::Builder& SkeletonData::Builder::Animation(std::string name, float duration) {
    if (!data) {
        Log::Warning("SkeletonData::Builder: Animation '" + name + "' after Build; ignored");
        return *this;
    }
    // Catches NaN and infinity as well as negative lengths.
    if (!std::isfinite(duration) || duration < 0) {
        Log::Warning("SkeletonData '" + data->dataName + "': animation '" + name + "' has duration " +
                     std::to_string(duration) + "; using 0");
        duration = 0;
    }
    auto& list = data->animationList;
    const auto same = std::find_if(list.begin(), list.end(), [&](const auto& a) { return a.name == name; });
    if (same != list.end()) {
        Log::Warning("SkeletonData '" + data->dataName + "': animation '" + name + "' defined twice; the later one wins");
        // The entry is reused in place, so following keys go to it. Bones named by the dropped
        // timelines stay in the bone list.
        same->duration = duration;
        same->timelines.clear();
        current = static_cast<int>(same - list.begin());
        return *this;
    }
    // The leading :: is needed because inside the builder the plain name means this method.
    list.push_back(::Animation{std::move(name), duration, {}});
    current = static_cast<int>(list.size()) - 1;
    return *this;
}

// Cleans and sorts the keys, then stores them in the current animation, which holds at most one
// timeline per bone and property.
SkeletonData::Builder& SkeletonData::Builder::Key(std::string bone, Prop prop, std::vector<Keyframe> keys) {
    if (!data || current < 0) {
        Log::Warning("SkeletonData::Builder: keys for '" + bone + "' " + PropName(prop) +
                     (data ? " before any Animation" : " after Build") + "; ignored");
        return *this;
    }
    ::Animation& anim = data->animationList[static_cast<size_t>(current)];
    const std::string where = "SkeletonData '" + data->dataName + "' animation '" + anim.name + "' bone '" + bone + "' " + PropName(prop);
    const size_t given = keys.size();
    // Must run before the sort, as a NaN time would break the ordering that the comparison relies
    // on.
    std::erase_if(keys, [](const Keyframe& k) { return !std::isfinite(k.time) || !std::isfinite(k.value); });
    if (keys.size() != given) Log::Warning(where + ": dropped keys with a non-finite time or value");
    // Returning here, before BoneIndex, keeps a timeline without usable keys from registering its
    // bone.
    if (keys.empty()) {
        Log::Warning(where + ": no keys; timeline ignored");
        return *this;
    }
    // Stable, so keys sharing a time keep the order they were given in; times 1, 0, 1 become 0,
    // then the two at 1 in their original order.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // `bone` is copied, not moved, because the search below still compares it.
    Timeline timeline{bone, data->BoneIndex(bone), prop, std::move(keys)};
    auto& list = anim.timelines;
    const auto same = std::find_if(list.begin(), list.end(), [&](const Timeline& t) { return t.bone == bone && t.prop == prop; });
    if (same != list.end()) {
        Log::Warning(where + ": timeline given twice; the later one wins");
        *same = std::move(timeline);
    } else {
        list.push_back(std::move(timeline));
    }
    return *this;
}

SkeletonData::Builder& SkeletonData::Builder::Frames(std::string bone, std::vector<SpritePtr> sprites) {
    if (!data) {
        Log::Warning("SkeletonData::Builder: Frames for '" + bone + "' after Build; ignored");
        return *this;
    }
    // Empty sprites are reported but kept, since removing one would shift the numbers of the
    // frames after it.
    for (size_t i = 0; i < sprites.size(); ++i)
        if (!sprites[i])
            Log::Warning("SkeletonData '" + data->dataName + "': frame " + std::to_string(i) + " of bone '" + bone +
                         "' has no sprite; that frame draws nothing");
    // A second call for the same bone replaces its whole list.
    data->boneFrames[static_cast<size_t>(data->BoneIndex(bone))] = std::move(sprites);
    return *this;
}

SkeletonData::Builder& SkeletonData::Builder::Part(std::string bone, std::string object, int index) {
    if (!data || index < 0) {
        Log::Warning("SkeletonData::Builder: Part " + std::to_string(index) + " for '" + bone + "'" +
                     (data ? " is negative" : " after Build") + "; ignored");
        return *this;
    }
    // Registers the bone even if it has no keys; a later call replaces the binding.
    data->boneParts[static_cast<size_t>(data->BoneIndex(bone))] = {std::move(object), index};
    return *this;
}

std::shared_ptr<SkeletonData> SkeletonData::Builder::Build() {
    if (!data) {
        Log::Warning("SkeletonData::Builder: Build called twice; returning nothing");
        return nullptr;
    }
    // Checked only now because Frames may be called after the Key that uses them.
    for (const auto& anim : data->animationList)
        for (const auto& t : anim.timelines)
            if (t.prop == Prop::Frame && data->FramesOf(t.boneIndex).empty())
                Log::Warning("SkeletonData '" + data->dataName + "' animation '" + anim.name + "': bone '" + t.bone +
                             "' has a Frame timeline but no frame sprites");
    current = -1;
    // Moving the pointer out leaves `data` null, which is how the other methods recognise a call
    // after Build.
    return std::move(data);
}
