/*
 * Connects the bones named by a SkeletonData to live objects or renderer parts, and writes poses
 * into them. Bind records each bone's targets, its setup values and a mask of the properties that
 * animations drive. A frame then starts with ResetPose, takes values through SetValue, and ends in
 * WritePose, which combines them with the setup values. Each write starts from the setup value and
 * not from what the target currently holds, so offsets and factors do not pile up from frame to
 * frame.
 */
#include "platform/anim/Skeleton.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Canvas.h"
#include "platform/render/Renderer.h"
#include "platform/render/UI.h"

namespace {

// Turns a property into its own bit of a bone's `driven` mask: the one with enum value 3 becomes
// 8.
constexpr unsigned Bit(Prop p) { return 1u << static_cast<unsigned>(p); }
constexpr unsigned COLOR = Bit(Prop::Alpha) | Bit(Prop::Red) | Bit(Prop::Green) | Bit(Prop::Blue);

/// The value of each property that leaves the setup pose unchanged.
constexpr std::array<float, PROP_COUNT> REST = {0, 0, 0, 1, 1, 1, 1, 1, 1, -1};

float At(const std::array<float, PROP_COUNT>& pose, Prop p) { return pose[static_cast<size_t>(p)]; }

}  // namespace

// Takes whatever values the targets hold now as the setup pose, so binding again in mid-animation
// would make that pose the new setup; call SetToSetupPose first. Null data leaves no bones, and
// every later call then does nothing.
void Skeleton::Bind(GameObject& root, std::shared_ptr<const SkeletonData> data, bool ui) {
    boundData = std::move(data);
    bones.clear();
    if (!boundData) return;
    const auto& paths = boundData->bones();
    bones.resize(paths.size());
    // The mask covers all animations of the data, not just the one playing. A property keyed by
    // only one of them is therefore still written, at its rest value, while another plays, instead
    // of staying where the first one left it.
    for (const auto& anim : boundData->animations())
        for (const auto& t : anim.timelines) bones[static_cast<size_t>(t.boneIndex)].driven |= Bit(t.prop);

    for (size_t i = 0; i < paths.size(); ++i) {
        Bone& b = bones[i];
        b.path = paths[i];
        b.pose = REST;
        const SkeletonData::PartBinding& part = boundData->PartOf(static_cast<int>(i));
        // A part bone is looked up by the object carrying the renderer, not by its own name. An
        // empty path means the root itself.
        const std::string& path = part.index >= 0 ? part.object : b.path;
        GameObject* o = path.empty() ? &root : root.Find(path);
        if (!o) {
            if (b.driven)
                Log::Warning("Skeleton '" + boundData->name() + "': no bone '" + path + "' under '" + root.name +
                             "'; its timelines are ignored");
            continue;
        }
        if (part.index >= 0) {
            BindPart(b, *o, part.index);
            continue;
        }
        b.object = o;
        b.setupPosition = o->transform.localPosition;
        b.setupRotation = o->transform.localRotation;
        b.setupScale = o->transform.localScale;
        if (ui) {
            if (auto* rt = o->GetComponent<RectTransform>()) {
                b.rect = rt;
                b.placedByRect = true;
                // The anchored position replaces the local one as the base, since WriteBone adds
                // the X/Y offsets to the anchored position of this bone.
                b.setupPosition = {rt->anchoredPosition.x, rt->anchoredPosition.y, 0};
            }
        }
        b.graphic = o->GetComponent<Graphic>();
        b.renderer = o->GetComponent<Renderer>();
        // Each rig kind prefers its own kind of drawable; the other one is a fallback.
        const bool tintGraphic = ui ? b.graphic.Get() != nullptr : b.renderer.Get() == nullptr;
        // At most one colour target stays set, so setupColor and the later writes belong to the
        // same drawable. A UI bone without a Graphic falls back to its Renderer, and a world bone
        // without a Renderer to its Graphic.
        if (tintGraphic) b.renderer.Reset();
        else b.graphic.Reset();
        if (const Graphic* g = b.graphic.Get()) b.setupColor = g->color;
        if (const Renderer* r = b.renderer.Get()) b.setupColor = r->color;
        if ((b.driven & COLOR) && !b.graphic && !b.renderer)
            Log::Warning("Skeleton '" + boundData->name() + "': bone '" + b.path + "' has nothing drawn to tint; its colour timelines are ignored");

        b.image = o->GetComponent<Image>();
        b.spriteRenderer = o->GetComponent<SpriteRenderer>();
        // The picture target is chosen separately from the colour target, so the two may be
        // different components of the object.
        const bool swapImage = ui ? b.image.Get() != nullptr : b.spriteRenderer.Get() == nullptr;
        if (swapImage) b.spriteRenderer.Reset();
        else b.image.Reset();
        if (const Image* img = b.image.Get()) b.setupSprite = img->sprite;
        if (const SpriteRenderer* sr = b.spriteRenderer.Get()) b.setupSprite = sr->sprite;
        if ((b.driven & Bit(Prop::Frame)) && !b.image && !b.spriteRenderer)
            Log::Warning("Skeleton '" + boundData->name() + "': bone '" + b.path + "' has no sprite to swap; its Frame timeline is ignored");
    }
}

// Captures the part's fields as the setup pose. When the part is missing, `object` stays empty and
// `part` stays -1, which makes WriteBone return early. With two parts, indices 0 and 1 bind and 2
// is refused.
void Skeleton::BindPart(Bone& b, GameObject& o, int index) {
    auto* renderer = o.GetComponent<SpritePartsRenderer>();
    if (!renderer || static_cast<size_t>(index) >= renderer->parts.size()) {
        if (b.driven)
            Log::Warning("Skeleton '" + boundData->name() + "': bone '" + b.path + "' is part " + std::to_string(index) +
                         " of a SpritePartsRenderer on '" + o.name + "', which has no such part; its timelines are ignored");
        return;
    }
    b.object = &o;
    b.parts = renderer;
    b.part = index;
    const SpritePartsRenderer::Part& p = renderer->parts[static_cast<size_t>(index)];
    b.setupPosition = p.localPosition;
    b.setupRotation = p.localRotation;
    b.setupScale = p.localScale;
    b.setupColor = p.color;
    b.setupSprite = p.sprite;
}

// Changes only the stored poses; the targets keep their look until WritePose.
void Skeleton::ResetPose() {
    for (auto& b : bones) b.pose = REST;
}

void Skeleton::WritePose() {
    for (auto& b : bones) WriteBone(b);
}

void Skeleton::SetToSetupPose() {
    ResetPose();
    WritePose();
}

GameObject* Skeleton::BoneObject(int boneIndex) const {
    if (boneIndex < 0 || boneIndex >= static_cast<int>(bones.size())) return nullptr;
    return bones[static_cast<size_t>(boneIndex)].object.Get();
}

// First picks the addresses to write to, then applies the same arithmetic for parts and objects.
// The addresses are fetched anew on every call because targets can disappear and the part list can
// change. `b` must be an element of `bones`, not a copy, as its index is worked out from its
// address.
void Skeleton::WriteBone(Bone& b) {
    if (!b.driven) return;
    // Where each property goes: the part's fields, or the object's transform, drawable and picture.
    float *x = nullptr, *y = nullptr, *rotation = nullptr;
    Vec3* scale = nullptr;
    Color* color = nullptr;
    SpritePtr* shown = nullptr;
    if (b.part >= 0) {
        SpritePartsRenderer* r = b.parts.Get();
        if (!r || static_cast<size_t>(b.part) >= r->parts.size()) return;
        SpritePartsRenderer::Part& p = r->parts[static_cast<size_t>(b.part)];
        x = &p.localPosition.x, y = &p.localPosition.y, rotation = &p.localRotation;
        scale = &p.localScale, color = &p.color, shown = &p.sprite;
    } else {
        GameObject* o = b.object.Get();
        if (!o) return;
        // If the RectTransform is gone, x and y stay null and the position is skipped: the setup
        // position is then an anchored one and would be wrong as a local position.
        if (!b.placedByRect) x = &o->transform.localPosition.x, y = &o->transform.localPosition.y;
        else if (RectTransform* rt = b.rect.Get()) x = &rt->anchoredPosition.x, y = &rt->anchoredPosition.y;
        rotation = &o->transform.localRotation;
        scale = &o->transform.localScale;
        if (Graphic* g = b.graphic.Get()) color = &g->color;
        if (Renderer* r = b.renderer.Get()) color = &r->color;
        if (Image* img = b.image.Get()) shown = &img->sprite;
        if (SpriteRenderer* sr = b.spriteRenderer.Get()) shown = &sr->sprite;
    }
    const auto has = [&b](Prop p) { return (b.driven & Bit(p)) != 0; };
    const auto& v = b.pose;

    // Position and rotation are offsets: setup 10 with value 5 gives 15. Scale and colour are
    // factors: setup scale 2 with value 0.5 gives 1.
    if (x && has(Prop::X)) *x = b.setupPosition.x + At(v, Prop::X);
    if (y && has(Prop::Y)) *y = b.setupPosition.y + At(v, Prop::Y);
    if (has(Prop::Rotation)) *rotation = b.setupRotation + At(v, Prop::Rotation);
    if (has(Prop::ScaleX)) scale->x = b.setupScale.x * At(v, Prop::ScaleX);
    if (has(Prop::ScaleY)) scale->y = b.setupScale.y * At(v, Prop::ScaleY);
    if (color && (b.driven & COLOR)) {
        // Clamped because a factor may exceed 1: a setup red of 0.8 times 1.5 is 1.2 and is
        // written as 1.
        if (has(Prop::Red)) color->r = Mathf::Clamp01(b.setupColor.r * At(v, Prop::Red));
        if (has(Prop::Green)) color->g = Mathf::Clamp01(b.setupColor.g * At(v, Prop::Green));
        if (has(Prop::Blue)) color->b = Mathf::Clamp01(b.setupColor.b * At(v, Prop::Blue));
        if (has(Prop::Alpha)) color->a = Mathf::Clamp01(b.setupColor.a * At(v, Prop::Alpha));
    }
    if (has(Prop::Frame)) {
        // Pointed at, not copied: most frames the target already shows it.
        const SpritePtr* sprite = &b.setupSprite;
        const float f = At(v, Prop::Frame);
        // A negative value, such as the rest value -1, keeps the setup sprite.
        if (f >= 0) {
            const auto& frames = boundData->FramesOf(static_cast<int>(&b - bones.data()));
            // Rounds to the nearest frame, so 1.4 shows frame 1 and 1.5 shows frame 2. The cap
            // keeps huge values within what a long can hold.
            const long index = std::lround(std::min(f, 1e6f));
            if (index < static_cast<long>(frames.size())) {
                sprite = &frames[static_cast<size_t>(index)];
            } else if (!b.warnedFrame) {
                // Logged once per bone until the next Bind, not on every frame.
                b.warnedFrame = true;
                Log::Warning("Skeleton '" + boundData->name() + "': bone '" + b.path + "' has no frame " + std::to_string(index) +
                             " (it has " + std::to_string(frames.size()) + "); showing its setup sprite");
            }
        }
        if (shown && *shown != *sprite) *shown = *sprite;
    }
}
