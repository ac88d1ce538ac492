#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/SkeletonData.h"
#include "platform/anim/Timeline.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Slab.h"
#include "platform/render/Sprite.h"

class GameObject;
class Graphic;
class Image;
class RectTransform;
class Renderer;
class SpritePartsRenderer;
class SpriteRenderer;

/// A rig bound to objects: the bones a SkeletonData names, found under a root object, with the
/// setup pose they had when bound. A pose is built by ResetPose, SetValue per timeline, WritePose.
/// A bone is an object, or a part of a SpritePartsRenderer when the data says so (posed in the
/// renderer's local units, tinted and given frames like a SpriteRenderer, on UI rigs too).
/// Bones are held as Ref, so a bone destroyed meanwhile is skipped, and so is a part no longer there.
class Skeleton {
public:
    /// Finds the data's bones under `root` and captures their current local values as the setup
    /// pose. On UI rigs X/Y drive a bone's RectTransform when it has one. Missing bones are logged.
    void Bind(GameObject& root, std::shared_ptr<const SkeletonData> data, bool ui);
    /// The bound data (nullptr before Bind or when bound to none).
    const SkeletonData* data() const { return boundData.get(); }

    /// Starts a pose: every property back to "no offset".
    void ResetPose();
    /// Sets one property of the pose being built (replacing a value set earlier in this pose).
    /// Inline: every timeline of every rig sets its value each frame.
    void SetValue(int boneIndex, Prop prop, float value) {
        if (boneIndex < 0 || boneIndex >= static_cast<int>(bones.size())) return;
        bones[static_cast<size_t>(boneIndex)].pose[static_cast<size_t>(prop)] = value;
    }
    /// Writes the pose to the bones: setup values combined with the pose's values, for the
    /// properties some animation of the data drives; other properties are left alone.
    void WritePose();
    /// Returns the driven properties of every bone to the setup pose.
    void SetToSetupPose();

    /// Number of bones (as listed by the data).
    int BoneCount() const { return static_cast<int>(bones.size()); }
    /// The object of a bone (of a part bone: the object carrying its renderer), or nullptr when
    /// missing or destroyed.
    GameObject* BoneObject(int boneIndex) const;

private:
    struct Bone {
        std::string path;                    ///< As named by the data.
        Ref<GameObject> object;              ///< Empty when missing or destroyed.
        Ref<RectTransform> rect;             ///< UI rigs: receives X/Y when set.
        bool placedByRect = false;           ///< X/Y go to `rect` (and are skipped once it is gone).
        Ref<Graphic> graphic;                ///< Colour target of UI bones.
        Ref<Renderer> renderer;              ///< Colour target of world bones.
        Ref<Image> image;                    ///< Frame target of UI bones.
        Ref<SpriteRenderer> spriteRenderer;  ///< Frame target of world bones.
        Ref<SpritePartsRenderer> parts;      ///< Part bones: the renderer holding the part.
        int part = -1;                       ///< Part bones: the part's index; below 0 otherwise.
        unsigned driven = 0;                 ///< Bit per Prop: some animation has a timeline for it.
        Vec3 setupPosition;                  ///< Local position (or anchored position in x, y).
        float setupRotation = 0;             ///< Local degrees.
        Vec3 setupScale = Vec3::One();       ///< Local scale.
        Color setupColor = Color::White();   ///< Tint of the colour target.
        SpritePtr setupSprite;               ///< Sprite of the frame target.
        std::array<float, PROP_COUNT> pose{};  ///< The pose being built.
        bool warnedFrame = false;            ///< An out-of-range frame was logged.
    };

    void BindPart(Bone& bone, GameObject& object, int index);
    void WriteBone(Bone& bone);

    std::shared_ptr<const SkeletonData> boundData;
    SlabVector<Bone> bones;
};
