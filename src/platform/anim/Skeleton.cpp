#include "platform/anim/Skeleton.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Canvas.h"
#include "platform/render/Renderer.h"
#include "platform/render/UI.h"

namespace {

constexpr unsigned Bit(Prop p) { return 1u << static_cast<unsigned>(p); }
constexpr unsigned POSITION = Bit(Prop::X) | Bit(Prop::Y);
constexpr unsigned SCALE = Bit(Prop::ScaleX) | Bit(Prop::ScaleY);
constexpr unsigned COLOR = Bit(Prop::Alpha) | Bit(Prop::Red) | Bit(Prop::Green) | Bit(Prop::Blue);

/// The value of each property that leaves the setup pose unchanged.
constexpr std::array<float, PROP_COUNT> REST = {0, 0, 0, 1, 1, 1, 1, 1, 1, -1};

float At(const std::array<float, PROP_COUNT>& pose, Prop p) { return pose[static_cast<size_t>(p)]; }

}  // namespace

void Skeleton::Bind(GameObject& root, std::shared_ptr<const SkeletonData> data, bool ui) {
    boundData = std::move(data);
    bones.clear();
    if (!boundData) return;
    const auto& paths = boundData->bones();
    bones.resize(paths.size());
    for (const auto& anim : boundData->animations())
        for (const auto& t : anim.timelines) bones[static_cast<size_t>(t.boneIndex)].driven |= Bit(t.prop);

    for (size_t i = 0; i < paths.size(); ++i) {
        Bone& b = bones[i];
        b.path = paths[i];
        b.pose = REST;
        GameObject* o = b.path.empty() ? &root : root.Find(b.path);
        if (!o) {
            if (b.driven)
                Log::Warning("Skeleton '" + boundData->name() + "': no bone '" + b.path + "' under '" + root.name +
                             "'; its timelines are ignored");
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
                b.setupPosition = {rt->anchoredPosition.x, rt->anchoredPosition.y, 0};
            }
        }
        b.graphic = o->GetComponent<Graphic>();
        b.renderer = o->GetComponent<Renderer>();
        // Each rig kind prefers its own kind of drawable; the other one is a fallback.
        const bool tintGraphic = ui ? b.graphic.Get() != nullptr : b.renderer.Get() == nullptr;
        if (tintGraphic) b.renderer.Reset();
        else b.graphic.Reset();
        if (const Graphic* g = b.graphic.Get()) b.setupColor = g->color;
        if (const Renderer* r = b.renderer.Get()) b.setupColor = r->color;
        if ((b.driven & COLOR) && !b.graphic && !b.renderer)
            Log::Warning("Skeleton '" + boundData->name() + "': bone '" + b.path + "' has nothing drawn to tint; its colour timelines are ignored");

        b.image = o->GetComponent<Image>();
        b.spriteRenderer = o->GetComponent<SpriteRenderer>();
        const bool swapImage = ui ? b.image.Get() != nullptr : b.spriteRenderer.Get() == nullptr;
        if (swapImage) b.spriteRenderer.Reset();
        else b.image.Reset();
        if (const Image* img = b.image.Get()) b.setupSprite = img->sprite;
        if (const SpriteRenderer* sr = b.spriteRenderer.Get()) b.setupSprite = sr->sprite;
        if ((b.driven & Bit(Prop::Frame)) && !b.image && !b.spriteRenderer)
            Log::Warning("Skeleton '" + boundData->name() + "': bone '" + b.path + "' has no sprite to swap; its Frame timeline is ignored");
    }
}

void Skeleton::ResetPose() {
    for (auto& b : bones) b.pose = REST;
}

void Skeleton::SetValue(int boneIndex, Prop prop, float value) {
    if (boneIndex < 0 || boneIndex >= static_cast<int>(bones.size())) return;
    bones[static_cast<size_t>(boneIndex)].pose[static_cast<size_t>(prop)] = value;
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

void Skeleton::WriteBone(Bone& b) {
    GameObject* o = b.object.Get();
    if (!o || !b.driven) return;
    const auto has = [&b](Prop p) { return (b.driven & Bit(p)) != 0; };
    const auto& v = b.pose;

    if (b.driven & POSITION) {
        const float x = b.setupPosition.x + At(v, Prop::X);
        const float y = b.setupPosition.y + At(v, Prop::Y);
        if (b.placedByRect) {
            if (RectTransform* rt = b.rect.Get()) {
                if (has(Prop::X)) rt->anchoredPosition.x = x;
                if (has(Prop::Y)) rt->anchoredPosition.y = y;
            }
        } else {
            if (has(Prop::X)) o->transform.localPosition.x = x;
            if (has(Prop::Y)) o->transform.localPosition.y = y;
        }
    }
    if (has(Prop::Rotation)) o->transform.localRotation = b.setupRotation + At(v, Prop::Rotation);
    if (b.driven & SCALE) {
        if (has(Prop::ScaleX)) o->transform.localScale.x = b.setupScale.x * At(v, Prop::ScaleX);
        if (has(Prop::ScaleY)) o->transform.localScale.y = b.setupScale.y * At(v, Prop::ScaleY);
    }
    if (b.driven & COLOR) {
        Color* target = nullptr;
        if (Graphic* g = b.graphic.Get()) target = &g->color;
        if (Renderer* r = b.renderer.Get()) target = &r->color;
        if (target) {
            if (has(Prop::Red)) target->r = Mathf::Clamp01(b.setupColor.r * At(v, Prop::Red));
            if (has(Prop::Green)) target->g = Mathf::Clamp01(b.setupColor.g * At(v, Prop::Green));
            if (has(Prop::Blue)) target->b = Mathf::Clamp01(b.setupColor.b * At(v, Prop::Blue));
            if (has(Prop::Alpha)) target->a = Mathf::Clamp01(b.setupColor.a * At(v, Prop::Alpha));
        }
    }
    if (has(Prop::Frame)) {
        // Pointed at, not copied: most frames the target already shows it.
        const SpritePtr* sprite = &b.setupSprite;
        const float f = At(v, Prop::Frame);
        if (f >= 0) {
            const auto& frames = boundData->FramesOf(static_cast<int>(&b - bones.data()));
            const long index = std::lround(std::min(f, 1e6f));
            if (index < static_cast<long>(frames.size())) {
                sprite = &frames[static_cast<size_t>(index)];
            } else if (!b.warnedFrame) {
                b.warnedFrame = true;
                Log::Warning("Skeleton '" + boundData->name() + "': bone '" + b.path + "' has no frame " + std::to_string(index) +
                             " (it has " + std::to_string(frames.size()) + "); showing its setup sprite");
            }
        }
        if (Image* img = b.image.Get(); img && img->sprite != *sprite) img->sprite = *sprite;
        if (SpriteRenderer* sr = b.spriteRenderer.Get(); sr && sr->sprite != *sprite) sr->sprite = *sprite;
    }
}
