#include "platform/anim/Rigs.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonData.h"
#include "platform/anim/SkeletonGraphic.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Canvas.h"
#include "platform/render/Renderer.h"
#include "platform/render/UI.h"

namespace Rigs {
namespace {

/// Canvas units per world unit: rig sizes are authored in world units.
constexpr float UI_UNITS = 100;

/// A sine over `cycles` whole periods of `duration`, starting `phase` quarter periods in.
/// Keys sit on the quarters: out-sine into each extreme, in-sine back to the centre, which is
/// exactly a sine wave, and the last key equals the first so the loop is seamless.
std::vector<Keyframe> SineKeys(float duration, int cycles, int phase, float center, float amplitude) {
    static constexpr float SHAPE[4] = {0, 1, 0, -1};
    const int quarters = 4 * std::max(cycles, 1);
    std::vector<Keyframe> keys;
    for (int k = 0; k <= quarters; ++k) {
        const float s = SHAPE[(k + phase) % 4];
        const Curve curve = k == 0 ? Curve::Linear : s != 0 ? Curve::OutSine : Curve::InSine;
        keys.push_back({duration * static_cast<float>(k) / static_cast<float>(quarters), center + amplitude * s, curve});
    }
    return keys;
}

/// Fractional part of a cheap, fixed sequence: repeatable scatter without touching the game's random source.
float Scatter(int i, float step, float offset) {
    const float v = offset + step * static_cast<float>(i);
    return v - std::floor(v);
}

/// Drops missing sprites, with one log line for the lot.
std::vector<SpritePtr> Present(const std::vector<SpritePtr>& sprites, const std::string& what) {
    std::vector<SpritePtr> out;
    for (const auto& s : sprites)
        if (s) out.push_back(s);
    if (out.size() != sprites.size())
        Log::Warning("Rigs: " + what + ": " + std::to_string(sprites.size() - out.size()) + " of " +
                     std::to_string(sprites.size()) + " sprites are missing; skipped");
    return out;
}

bool AlreadyRigged(GameObject& root, const char* rig) {
    if (!root.GetComponent<SkeletonComponent>()) return false;
    Log::Warning(std::string("Rigs::") + rig + ": '" + root.name + "' already carries a rig; nothing made");
    return true;
}

/// A bone object under `root` at `position` (world units; scaled for UI) drawing `sprite`.
GameObject* MakeBone(GameObject& root, const std::string& name, const SpritePtr& sprite, bool ui, Vec2 position) {
    GameObject* bone = GameObject::Create(name, &root);
    if (ui) {
        auto* rt = bone->AddComponent<RectTransform>();
        rt->anchoredPosition = position * UI_UNITS;
        if (sprite) {
            auto* image = bone->AddComponent<Image>();
            image->sprite = sprite;
            image->raycastTarget = false;
            image->SetNativeSize();
        }
    } else {
        bone->transform.localPosition = {position.x, position.y, 0};
        if (sprite) bone->AddComponent<SpriteRenderer>()->sprite = sprite;
    }
    return bone;
}

SkeletonComponent* AddRig(GameObject& root, std::shared_ptr<SkeletonData> data, bool ui) {
    SkeletonComponent* rig = ui ? static_cast<SkeletonComponent*>(root.AddComponent<SkeletonGraphic>())
                                : static_cast<SkeletonComponent*>(root.AddComponent<SkeletonAnimation>());
    rig->skeletonData = std::move(data);
    return rig;
}

}  // namespace

SkeletonComponent* MakeFloatingCluster(GameObject& root, const std::vector<SpritePtr>& parts, bool ui) {
    if (AlreadyRigged(root, "MakeFloatingCluster")) return nullptr;
    const std::vector<SpritePtr> sprites = Present(parts, "MakeFloatingCluster");
    const float unit = ui ? UI_UNITS : 1;
    const int n = static_cast<int>(sprites.size());

    float widest = 0;
    for (const auto& s : sprites) widest = std::max(widest, s->Size().x);
    const float spacing = widest * 0.85f;

    SkeletonData::Builder builder("floating_cluster");
    builder.Animation(ANIMATION, CLUSTER_LOOP);
    for (int i = 0; i < n; ++i) {
        const std::string name = "part" + std::to_string(i);
        MakeBone(root, name, sprites[static_cast<size_t>(i)], ui, {(static_cast<float>(i) - static_cast<float>(n - 1) / 2.0f) * spacing, 0});
        // Bob, and a sway a quarter ahead of it, so neighbours never move in step.
        builder.Key(name, Prop::Y, SineKeys(CLUSTER_LOOP, 1, i % 4, 0, 0.07f * unit * (1 + 0.25f * static_cast<float>(i % 3))));
        builder.Key(name, Prop::Rotation, SineKeys(CLUSTER_LOOP, 1, (i + 1) % 4, 0, 3.0f + 2.0f * static_cast<float>(i % 2)));
        builder.Key(name, Prop::Alpha, SineKeys(CLUSTER_LOOP, 2, (i + 2) % 4, 0.92f, 0.08f));
        // A short swell at a different moment for each part: the twinkle.
        const float t0 = std::fmod(0.35f + 0.9f * static_cast<float>(i), CLUSTER_LOOP - 0.7f);
        const std::vector<Keyframe> swell = {
            {0, 1}, {t0, 1}, {t0 + 0.2f, 1.08f, Curve::OutQuad}, {t0 + 0.6f, 1, Curve::InOutSine}, {CLUSTER_LOOP, 1}};
        builder.Key(name, Prop::ScaleX, swell);
        builder.Key(name, Prop::ScaleY, swell);
    }
    SkeletonComponent* rig = AddRig(root, builder.Build(), ui);
    rig->startingAnimation = ANIMATION;
    rig->startingLoop = true;
    rig->Initialize(false);
    return rig;
}

namespace {
// The animations of a crack of these colours and frames (the bone's frames in `allFrames`).
// A world crack's bone is part 0 of the root's SpritePartsRenderer; a UI one is a child object.
std::shared_ptr<SkeletonData> BuildCrack(const std::vector<CrackColor>& colors, const std::string& bone, bool ui) {
    SkeletonData::Builder builder("crack");
    std::vector<SpritePtr> allFrames;
    for (const auto& color : colors) {
        const std::vector<SpritePtr> frames = Present(color.frames, "MakeCrack colour '" + color.name + "'");
        if (frames.empty()) Log::Warning("Rigs::MakeCrack: colour '" + color.name + "' has no frames; it only shimmers");
        const int n = static_cast<int>(frames.size());
        const int base = static_cast<int>(allFrames.size());
        allFrames.insert(allFrames.end(), frames.begin(), frames.end());
        // Ping-pong 0, 1, .., n-1, .., 1, twice per loop.
        const int period = n > 1 ? 2 * n - 2 : 1;
        const float loop = std::max(2.0f * static_cast<float>(period) * CRACK_FRAME_TIME, 0.8f);
        builder.Animation(color.name, loop);
        if (n > 0) {
            std::vector<Keyframe> keys;
            const int steps = static_cast<int>(std::lround(loop / CRACK_FRAME_TIME));
            for (int k = 0; k < steps; ++k) {
                const int p = k % period;
                const int frame = p < n ? p : period - p;
                keys.push_back({static_cast<float>(k) * CRACK_FRAME_TIME, static_cast<float>(base + frame), Curve::Stepped});
            }
            builder.Key(bone, Prop::Frame, std::move(keys));
        }
        builder.Key(bone, Prop::Alpha, SineKeys(loop, 1, 1, 0.85f, 0.15f));
        const auto breathe = SineKeys(loop, 1, 0, 1.0f, 0.03f);
        builder.Key(bone, Prop::ScaleX, breathe);
        builder.Key(bone, Prop::ScaleY, breathe);
    }
    builder.Frames(bone, allFrames);
    if (!ui) builder.Part(bone, "", 0);
    return builder.Build();
}

// A crack is made for every cell a line preview covers, all with the same data: it is built
// once and shared while any crack holds it.
std::shared_ptr<SkeletonData> SharedCrack(const std::vector<CrackColor>& colors, const std::string& bone, bool ui) {
    // Keyed by kind, colour names and frame addresses: live data holds its frames, so an
    // address cannot be reused while its entry is alive.
    using Key = std::pair<bool, std::vector<std::pair<std::string, std::vector<const Sprite*>>>>;
    struct Cached {
        Key key;
        std::weak_ptr<SkeletonData> data;
    };
    static std::vector<Cached> cache;
    Key key{ui, {}};
    for (const CrackColor& c : colors) {
        key.second.emplace_back(c.name, std::vector<const Sprite*>{});
        for (const SpritePtr& f : c.frames) key.second.back().second.push_back(f.get());
    }
    std::erase_if(cache, [](const Cached& c) { return c.data.expired(); });
    for (const Cached& c : cache)
        if (c.key == key) return c.data.lock();
    std::shared_ptr<SkeletonData> data = BuildCrack(colors, bone, ui);
    cache.push_back({std::move(key), data});
    return data;
}
}  // namespace

SkeletonComponent* MakeCrack(GameObject& root, const std::vector<CrackColor>& colors, bool ui) {
    if (AlreadyRigged(root, "MakeCrack")) return nullptr;
    if (!ui && root.GetComponent<SpritePartsRenderer>()) {
        Log::Warning("Rigs::MakeCrack: '" + root.name + "' already draws parts; nothing made");
        return nullptr;
    }
    const std::string bone = "crack";
    std::shared_ptr<SkeletonData> data = SharedCrack(colors, bone, ui);
    const auto& bones = data->bones();
    const auto at = std::find(bones.begin(), bones.end(), bone);
    const std::vector<SpritePtr>& frames = data->FramesOf(static_cast<int>(at - bones.begin()));
    const SpritePtr first = frames.empty() ? nullptr : frames.front();
    // In the world the crack is drawn by its own object: a part sorts exactly where a child
    // object with a SpriteRenderer would, without a second object to make and destroy.
    if (ui) MakeBone(root, bone, first, ui, {0, 0});
    else root.AddComponent<SpritePartsRenderer>()->parts.push_back({first, {}, 0, Vec3::One(), Color::White(), 0});
    SkeletonComponent* rig = AddRig(root, std::move(data), ui);
    rig->Initialize(false);
    return rig;
}

SkeletonComponent* MakeCelebration(GameObject& root, const std::vector<SpritePtr>& pieces, bool ui, int count) {
    if (AlreadyRigged(root, "MakeCelebration")) return nullptr;
    const std::vector<SpritePtr> sprites = Present(pieces, "MakeCelebration");
    if (count < 0 || count > 200) {
        Log::Warning("Rigs::MakeCelebration: " + std::to_string(count) + " pieces asked; using 18");
        count = 18;
    }
    if (sprites.empty()) {
        Log::Warning("Rigs::MakeCelebration: no sprites; the burst shows nothing");
        count = 0;
    }
    const float unit = ui ? UI_UNITS : 1;
    constexpr float D = CELEBRATION_LENGTH;
    constexpr float GOLDEN_ANGLE = 137.508f;

    SkeletonData::Builder builder("celebration");
    builder.Animation(ANIMATION, D);
    for (int i = 0; i < count; ++i) {
        const std::string name = "piece" + std::to_string(i);
        MakeBone(root, name, sprites[static_cast<size_t>(i) % sprites.size()], ui, {0, 0});
        const float angle = (20.0f + GOLDEN_ANGLE * static_cast<float>(i)) * Mathf::Deg2Rad;
        const float reach = (1.5f + 1.1f * Scatter(i, 0.618034f, 0.3f)) * unit;
        const float dx = std::cos(angle) * reach;
        const float dy = std::sin(angle) * reach * 0.9f;
        const float size = 0.75f + 0.4f * Scatter(i, 0.377f, 0.1f);
        const float spin = (i % 2 ? 1.0f : -1.0f) * (200.0f + 45.0f * static_cast<float>(i % 5));

        builder.Key(name, Prop::X, {{0, 0}, {D, dx, Curve::OutCubic}});
        // Out fast, a little lift, then gravity takes over.
        builder.Key(name, Prop::Y, {{0, 0}, {0.85f, dy + 0.3f * unit, Curve::OutCubic}, {D, dy - 0.35f * unit, Curve::InQuad}});
        builder.Key(name, Prop::Rotation, {{0, 0}, {D, spin, Curve::OutQuad}});
        const std::vector<Keyframe> pop = {{0, 0}, {0.22f, 1.15f * size, Curve::OutBack}, {D, 0.8f * size}};
        builder.Key(name, Prop::ScaleY, pop);
        if (i % 2 == 0) {
            // Every other piece flutters like a paper strip turning over.
            builder.Key(name, Prop::ScaleX, {{0, 0}, {0.22f, 1.15f * size, Curve::OutBack}, {0.5f, 0.3f * size, Curve::InOutSine},
                                             {0.8f, size, Curve::InOutSine}, {1.1f, 0.3f * size, Curve::InOutSine},
                                             {D, 0.8f * size, Curve::InOutSine}});
        } else {
            builder.Key(name, Prop::ScaleX, pop);
        }
        builder.Key(name, Prop::Alpha, {{0, 1}, {0.9f, 1}, {D, 0, Curve::InQuad}});
    }
    SkeletonComponent* rig = AddRig(root, builder.Build(), ui);
    rig->keepStateWhenDisabled = true;
    rig->Initialize(false);
    // Rest on the faded last pose, so nothing shows until the burst is played.
    if (TrackEntry* rest = rig->state().SetAnimation(0, ANIMATION, false)) rest->trackTime = D;
    rig->ApplyPose();
    return rig;
}

}  // namespace Rigs
