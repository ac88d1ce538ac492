// The skeletal-animation stand-in: keyframe interpolation, track timing and events, how poses
// land on bones, freeze and stepping by hand, bad input, destroyed bones, and the ready-made rigs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationState.h"
#include "platform/anim/Rigs.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonData.h"
#include "platform/anim/SkeletonGraphic.h"
#include "platform/anim/SkeletonLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Canvas.h"
#include "platform/render/Renderer.h"
#include "platform/render/UI.h"
#include "support/LogCapture.h"

namespace {

// Absolute tolerance for values that come out of interpolation. Values that must come back
// untouched are compared with EXPECT_EQ instead.
constexpr float EPS = 1e-4f;

class AnimTest : public ::testing::Test {
protected:
    // The world, the clock and the skeleton library are shared by the whole process, so each test
    // starts from empty ones. Otherwise objects or registered data of an earlier test would take
    // part in this one.
    void SetUp() override {
        World::Get().Reset();
        Time::Reset();
        SkeletonLibrary::Clear();
    }
    void TearDown() override {
        World::Get().Reset();
        SkeletonLibrary::Clear();
    }
    /// Warnings and errors of the whole test.
    LogCapture log{LogCapture::Keep::WarningsAndErrors};
};

/// One engine frame of `seconds`, as the frame loop runs it.
void RunFrame(float seconds = 1 / 60.f) {
    // The order matters: the clock moves first so that updates see this frame's step, a new
    // component is started before its first update, and destroyed objects go last. An object
    // marked between two frames is therefore still there during the next frame's updates.
    Time::BeginFrame(seconds);
    World::Get().RunStarts();
    World::Get().RunUpdates();
    World::Get().FlushDestroyed();
}

// The bitmap is opaque white, 40 × 40 pixels of 4 bytes. The tests tell sprites apart by name or
// pointer, not by their pixels.
SpritePtr MakeSprite(const std::string& name) {
    return Sprites::Make(name, std::make_shared<Bitmap>(40, 40, std::vector<std::uint8_t>(40 * 40 * 4, 255)));
}

/// A world rig: root with one child per bone name, each drawing a sprite.
SkeletonAnimation* MakeWorldRig(std::shared_ptr<const SkeletonData> data, const std::vector<std::string>& bones) {
    // The bones exist before the rig component does, and nothing is bound to them here. Binding
    // waits for Initialize, the first use of state() or the first frame, so a test can still
    // change the setup pose or the data on the returned rig.
    GameObject* root = GameObject::Create("rig");
    for (const auto& name : bones) GameObject::Create(name, root)->AddComponent<SpriteRenderer>()->sprite = MakeSprite(name);
    auto* rig = root->AddComponent<SkeletonAnimation>();
    rig->skeletonData = std::move(data);
    return rig;
}

/// One animation "a" of `duration` with Y of "bone" keyed as given.
std::shared_ptr<SkeletonData> YData(float duration, std::vector<Keyframe> keys) {
    // Most tests key Y from 0 to the duration or to 1, so that the bone's height can be read as
    // the time the rig has reached.
    return SkeletonData::Builder("y").Animation("a", duration).Key("bone", Prop::Y, std::move(keys)).Build();
}

// A bone with a RectTransform is moved through its anchored position and its local position stays
// as it was, so the two kinds have to be read from different places.
Vec2 PositionOf(const GameObject& bone) {
    if (const auto* rt = bone.GetComponent<RectTransform>()) return rt->anchoredPosition;
    return bone.transform.localPosition.xy();
}

// The bone must carry a Graphic or a Renderer, since the second lookup is used without a check.
float AlphaOf(const GameObject& bone) {
    if (const auto* g = bone.GetComponent<Graphic>()) return g->color.a;
    return bone.GetComponent<Renderer>()->color.a;
}

SpritePtr SpriteOf(const GameObject& bone) {
    if (const auto* img = bone.GetComponent<Image>()) return img->sprite;
    return bone.GetComponent<SpriteRenderer>()->sprite;
}

// ---- Keyframes -------------------------------------------------------------------------------

struct KeyCase {
    // Shown by SCOPED_TRACE when the case fails.
    const char* what;
    Prop prop;
    std::vector<Keyframe> keys;
    float time;
    float expected;
};

// Evaluates a timeline directly, with no rig or world, so that a failure here points at the
// interpolation and not at the way poses reach bones.
TEST_F(AnimTest, KeyframesInterpolateAtExactTimes) {
    // A key's curve shapes the stretch that leads into it, not the one after. Out-quad into 4
    // gives 4 × (1 − 0.5²) = 3 at the middle, while at 1.5 the same key is already behind and the
    // plain way from 4 to 0 gives 2. In-out sine into 2 gives 1 − cos(π × t), which is 1 at the
    // middle.
    const std::vector<KeyCase> cases = {
        {"linear, a quarter in", Prop::X, {{0, 0}, {2, 10}}, 0.5f, 2.5f},
        {"before the first key: its value", Prop::X, {{1, 5}, {2, 10}}, 0, 5},
        {"after the last key: its value", Prop::X, {{1, 5}, {2, 10}}, 3, 10},
        {"exactly on a middle key", Prop::X, {{0, 0}, {1, 4}, {2, 0}}, 1, 4},
        {"keys given out of order are sorted", Prop::X, {{2, 10}, {0, 0}}, 1, 5},
        {"stepped holds until its key", Prop::X, {{0, 1}, {1, 7, Curve::Stepped}}, 0.999f, 1},
        {"stepped jumps at its key", Prop::X, {{0, 1}, {1, 7, Curve::Stepped}}, 1, 7},
        {"the curve shapes the way into its key", Prop::X, {{0, 0}, {1, 4, Curve::OutQuad}, {2, 0}}, 1.5f, 2},
        {"out-quad: three quarters at the middle", Prop::X, {{0, 0}, {1, 4, Curve::OutQuad}}, 0.5f, 3},
        {"in-out sine: half way at the middle", Prop::X, {{0, 0}, {1, 2, Curve::InOutSine}}, 0.5f, 1},
        {"in-out sine: slow start", Prop::X, {{0, 0}, {1, 2, Curve::InOutSine}}, 0.25f, 1 - std::cos(Mathf::PI / 4)},
        {"out-back overshoots", Prop::X, {{0, 0}, {1, 1, Curve::OutBack}}, 0.7f, 1.0802f},
        {"two keys at one time: the later wins", Prop::X, {{0, 0}, {1, 0}, {1, 5}, {2, 5}}, 1, 5},
        {"frames never blend", Prop::Frame, {{0, 1}, {1, 3}}, 0.9f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The builder is given one property of one bone, so animation 0 has a single timeline and
        // index 0 is the one under test. The animation lasts 3 s, long enough for the sample
        // beyond the last key.
        auto data = SkeletonData::Builder("k").Animation("a", 3).Key("b", c.prop, c.keys).Build();
        EXPECT_NEAR(data->animations()[0].timelines[0].Evaluate(c.time), c.expected, EPS);
    }
}

// ---- Poses on bones ----------------------------------------------------------------------------

struct PoseCase {
    // The fields after the value are the whole pose expected with that one property keyed, so a
    // property that leaks into another one shows up as well.
    Prop prop;
    float value;
    Vec3 position;
    float rotation;
    Vec3 scale;
    float alpha;
};

TEST_F(AnimTest, EachPropertyCombinesWithTheSetupPoseAndClearingRestoresIt) {
    // Setup: position (1, 2, 0.5), rotation 30, scale (2, 3, 1), alpha 0.8.
    const std::vector<PoseCase> cases = {
        {Prop::X, 0.5f, {1.5f, 2, 0.5f}, 30, {2, 3, 1}, 0.8f},
        {Prop::Y, -1, {1, 1, 0.5f}, 30, {2, 3, 1}, 0.8f},
        {Prop::Rotation, 15, {1, 2, 0.5f}, 45, {2, 3, 1}, 0.8f},
        {Prop::ScaleX, 0.5f, {1, 2, 0.5f}, 30, {1, 3, 1}, 0.8f},
        {Prop::ScaleY, 2, {1, 2, 0.5f}, 30, {2, 6, 1}, 0.8f},
        {Prop::Alpha, 0.5f, {1, 2, 0.5f}, 30, {2, 3, 1}, 0.4f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(PropName(c.prop));
        // The fixture resets the world once per test, but every case builds a rig of its own, so
        // the previous one is removed here.
        World::Get().Reset();
        auto* rig = MakeWorldRig(SkeletonData::Builder("p").Animation("a", 1).Key("bone", c.prop, {{0, c.value}}).Build(), {"bone"});
        GameObject& bone = *rig->gameObject().Find("bone");
        // The setup pose is read from the bone by Initialize, so these values have to be in place
        // before it. Set later, they would count as changes made by the game.
        bone.transform.localPosition = {1, 2, 0.5f};
        bone.transform.localRotation = 30;
        bone.transform.localScale = {2, 3, 1};
        bone.GetComponent<SpriteRenderer>()->color = Color(1, 1, 1, 0.8f);
        rig->Initialize(false);

        rig->state().SetAnimation(0, "a", true);
        // With a single key at time 0 the value is the same at every time, so the length of this
        // step does not matter.
        rig->Update(0.1f);
        rig->ApplyPose();
        EXPECT_NEAR(bone.transform.localPosition.x, c.position.x, EPS);
        EXPECT_NEAR(bone.transform.localPosition.y, c.position.y, EPS);
        EXPECT_NEAR(bone.transform.localPosition.z, c.position.z, EPS);
        EXPECT_NEAR(bone.transform.localRotation, c.rotation, EPS);
        EXPECT_NEAR(bone.transform.localScale.x, c.scale.x, EPS);
        EXPECT_NEAR(bone.transform.localScale.y, c.scale.y, EPS);
        EXPECT_NEAR(AlphaOf(bone), c.alpha, EPS);

        // With no entry left on the track, the next ApplyPose writes the setup values back.
        // Transforms are compared exactly: the stored setup returns, not a value worked out by
        // undoing the pose.
        rig->state().ClearTrack(0);
        rig->ApplyPose();
        EXPECT_EQ(bone.transform.localPosition, Vec3(1, 2, 0.5f));
        EXPECT_EQ(bone.transform.localRotation, 30);
        EXPECT_EQ(bone.transform.localScale, Vec3(2, 3, 1));
        EXPECT_NEAR(AlphaOf(bone), 0.8f, EPS);
    }
}

// The animation keys Y only. X therefore keeps the 7 set by hand, although the setup pose holds 0
// for it, while Y reaches 0.5 half way through.
TEST_F(AnimTest, PropertiesNoAnimationDrivesAreLeftToTheGame) {
    auto* rig = MakeWorldRig(YData(1, {{0, 0}, {1, 1}}), {"bone"});
    GameObject& bone = *rig->gameObject().Find("bone");
    rig->Initialize(false);
    bone.transform.localPosition.x = 7;  // moved by game code after the setup pose was taken
    rig->state().SetAnimation(0, "a", true);
    rig->Update(0.5f);
    rig->ApplyPose();
    EXPECT_EQ(bone.transform.localPosition, Vec3(7, 0.5f, 0));
}

// One bone has a RectTransform and the other has only an Image, so both ways of placing a UI bone
// are covered by a single rig.
TEST_F(AnimTest, UiBonesMoveByAnchoredPositionWhenTheyHaveOneAndSwapFrames) {
    const SpritePtr f0 = MakeSprite("f0"), f1 = MakeSprite("f1");
    auto data = SkeletonData::Builder("ui")
                    .Frames("rect", {f0, f1})
                    .Animation("a", 1)
                    .Key("rect", Prop::X, {{0, 0}, {1, 40}})
                    .Key("rect", Prop::Alpha, {{0, 1}, {1, 0}})
                    .Key("rect", Prop::Frame, {{0, 0}, {0.5f, 1}})
                    .Key("plain", Prop::Y, {{0, 0}, {1, 20}})
                    .Build();
    GameObject* root = GameObject::Create("ui");
    GameObject* rect = GameObject::Create("rect", root);
    auto* rt = rect->AddComponent<RectTransform>();
    rt->anchoredPosition = {10, 5};
    rect->AddComponent<Image>()->sprite = MakeSprite("setup");
    GameObject* plain = GameObject::Create("plain", root);
    plain->AddComponent<Image>();
    // With no RectTransform on this bone the Y keys have to land on the local position, on top of
    // the 4 set here.
    plain->transform.localPosition = {3, 4, 0};
    auto* rig = root->AddComponent<SkeletonGraphic>();
    rig->skeletonData = data;

    rig->state().SetAnimation(0, "a", false);
    // At 0.75 s X adds 0.75 × 40 = 30 to the anchored 10, which makes 40. Alpha has dropped to
    // 0.25, the frame key at 0.5 s has switched to f1, and the plain bone stands at 4 + 15 = 19.
    rig->Update(0.75f);
    rig->ApplyPose();
    EXPECT_NEAR(rt->anchoredPosition.x, 40, EPS);
    EXPECT_NEAR(rt->anchoredPosition.y, 5, EPS);
    // The 30 must not be applied a second time through the transform.
    EXPECT_EQ(rect->transform.localPosition, Vec3());
    EXPECT_NEAR(rect->GetComponent<Image>()->color.a, 0.25f, EPS);
    EXPECT_EQ(rect->GetComponent<Image>()->sprite, f1);
    EXPECT_NEAR(plain->transform.localPosition.y, 19, EPS);

    rig->state().ClearTrack(0);
    rig->ApplyPose();
    // A swapped frame is part of the pose too: clearing the track brings back the sprite the image
    // had at setup, not the first frame of the list.
    EXPECT_EQ(rect->GetComponent<Image>()->sprite->name, "setup");
}

// Runs the same animation on both forms of a bone and compares what each one hands to the drawing
// code, once in the middle of the animation and once after the track is cleared.
TEST_F(AnimTest, APartBoneIsPosedAndDrawnExactlyAsAChildObjectBone) {
    const SpritePtr setup = MakeSprite("setup"), f0 = MakeSprite("f0"), f1 = MakeSprite("f1"), other = MakeSprite("other");
    // Both rigs get the same keys. The only difference is the Part call, which ties the bone to an
    // entry of the parts renderer instead of a child object.
    const auto data = [&](bool part) {
        SkeletonData::Builder b("both");
        b.Frames("b", {f0, f1})
            .Animation("a", 1)
            .Key("b", Prop::X, {{0, 0}, {1, 0.4f, Curve::InOutSine}})
            .Key("b", Prop::Rotation, {{0, 0}, {1, 90}})
            .Key("b", Prop::ScaleY, {{0, 1}, {1, 0.5f}})
            .Key("b", Prop::Alpha, {{0, 1}, {1, 0.5f}})
            .Key("b", Prop::Frame, {{0, 0}, {0.5f, 1}});
        if (part) b.Part("b", "", 1);
        return b.Build();
    };
    // A shifted and scaled root makes the parent's transform count in the comparison. With the
    // root at the origin, a part that ignored it would still match.
    const auto placeRoot = [](GameObject& root) {
        root.transform.localPosition = {2, 1, 0.3f};
        root.transform.localScale = {1.5f, 1.5f, 1};
    };
    // The same bone twice: a child object with a SpriteRenderer, and part 1 of the root's renderer.
    GameObject* a = GameObject::Create("objects");
    placeRoot(*a);
    GameObject* child = GameObject::Create("b", a);
    child->transform.localPosition = {0.25f, 0, 0.1f};
    child->transform.localRotation = 10;
    child->transform.localScale = {1, 2, 1};
    auto* sprite = child->AddComponent<SpriteRenderer>();
    sprite->sprite = setup;
    sprite->color = Color(1, 1, 1, 0.8f);
    auto* objectRig = a->AddComponent<SkeletonAnimation>();
    objectRig->skeletonData = data(false);

    GameObject* p = GameObject::Create("parts");
    placeRoot(*p);
    auto* parts = p->AddComponent<SpritePartsRenderer>();
    // Part 0 belongs to no bone. It moves the animated part to index 1, so a pose written to the
    // wrong index is caught, and it must come through the test unchanged.
    parts->parts.push_back({other, {}, 0, Vec3::One(), Color::White(), 0});
    // Holds the same sprite, offset, rotation, scale and color as the child above. The exact
    // comparison below depends on the two staying equal, so change them together.
    parts->parts.push_back({setup, {0.25f, 0, 0.1f}, 10, {1, 2, 1}, Color(1, 1, 1, 0.8f), 0});
    auto* partRig = p->AddComponent<SkeletonAnimation>();
    partRig->skeletonData = data(true);
    // A part has no object of its own, so the bone reports the object that carries the renderer.
    EXPECT_EQ(partRig->skeleton().BoneObject(0), p);

    // Compares the two draw items without a tolerance: both forms have to arrive at equal numbers.
    // A failed ASSERT leaves only this lambda, and the test goes on after the call.
    const auto drawn = [&] {
        std::vector<DrawItem> byObject, byPart;
        sprite->CollectDrawItems(byObject);
        parts->CollectDrawItems(byPart);
        ASSERT_EQ(byObject.size(), 1u);
        ASSERT_EQ(byPart.size(), 2u);
        const Affine& o = byObject[0].world;
        const Affine& q = byPart[1].world;
        EXPECT_TRUE(o.m00 == q.m00 && o.m01 == q.m01 && o.m10 == q.m10 && o.m11 == q.m11 && o.tx == q.tx && o.ty == q.ty && o.z == q.z);
        EXPECT_EQ(byObject[0].sortingOrder, byPart[1].sortingOrder);
        EXPECT_EQ(parts->parts[1].sprite, sprite->sprite);
        EXPECT_EQ(parts->parts[1].color, sprite->color);
        EXPECT_EQ(parts->parts[0].sprite, other) << "the other part is left alone";
        EXPECT_EQ(parts->parts[0].localPosition, Vec3());
    };
    for (SkeletonComponent* rig : {static_cast<SkeletonComponent*>(objectRig), static_cast<SkeletonComponent*>(partRig)}) {
        rig->state().SetAnimation(0, "a", false);
        rig->Update(0.7f);
        rig->ApplyPose();
    }
    EXPECT_EQ(parts->parts[1].sprite, f1);
    // At 0.7 s alpha has gone 70 percent of the way from 1 to 0.5, which is 0.65, and multiplies
    // the setup alpha of 0.8 to give 0.52.
    EXPECT_NEAR(parts->parts[1].color.a, 0.8f * 0.65f, EPS);
    drawn();
    for (SkeletonComponent* rig : {static_cast<SkeletonComponent*>(objectRig), static_cast<SkeletonComponent*>(partRig)}) {
        rig->state().ClearTrack(0);
        rig->ApplyPose();
    }
    EXPECT_EQ(parts->parts[1].sprite, setup);
    EXPECT_EQ(parts->parts[1].localScale, Vec3(1, 2, 1));
    drawn();
    EXPECT_TRUE(log.Lines().empty());

    // The part gone from under the rig: its pose is skipped. A part that was never there is logged.
    parts->parts.pop_back();
    partRig->state().SetAnimation(0, "a", true);
    partRig->Update(0.2f);
    partRig->ApplyPose();
    EXPECT_EQ(parts->parts[0].sprite, other);
    // Initialize(true) binds the rig again, now against a list without part 1. This is the point
    // where the missing part is logged, once, and the bone is left without an object. The poses
    // before it stayed silent.
    partRig->Initialize(true);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(partRig->skeleton().BoneObject(0), nullptr);
}

// ---- Tracks and events ------------------------------------------------------------------------

struct StepCase {
    // Seconds added by this step, while y and completes are the state after it. The count is a
    // running total over all steps so far.
    float step;
    float y;
    int completes;
};

// The steps add up to 0.25, 0.5, 1, 1.5, 2.25 and 4.25 s. Y is the part beyond the last whole loop
// and the count is the number of whole loops, so the last step raises it from 2 to 4 in a single
// Update.
TEST_F(AnimTest, LoopWrapsAroundAndCompletesOncePerLoop) {
    auto* rig = MakeWorldRig(YData(1, {{0, 0}, {1, 1}}), {"bone"});
    GameObject& bone = *rig->gameObject().Find("bone");
    int completes = 0;
    rig->state().SetAnimation(0, "a", true)->Complete = [&](TrackEntry&) { ++completes; };
    const std::vector<StepCase> steps = {
        {0.25f, 0.25f, 0}, {0.25f, 0.5f, 0}, {0.5f, 0, 1},     // lands exactly on the loop end
        {0.5f, 0.5f, 1},   {0.75f, 0.25f, 2}, {2, 0.25f, 4},   // one step across two loop ends
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        rig->Update(steps[i].step);
        rig->ApplyPose();
        EXPECT_NEAR(bone.transform.localPosition.y, steps[i].y, EPS);
        EXPECT_EQ(completes, steps[i].completes);
    }
}

// The steps reach 0.5, 1.1, 2.1 and 7.1 s in an animation of 1 s. Complete fires in the step that
// crosses the end and not again, however far the time runs on.
TEST_F(AnimTest, SinglePlayHoldsItsLastPoseAndCompletesOnce) {
    auto* rig = MakeWorldRig(YData(1, {{0, 0}, {1, 1}}), {"bone"});
    GameObject& bone = *rig->gameObject().Find("bone");
    int completes = 0, ends = 0;
    TrackEntry* entry = rig->state().SetAnimation(0, "a", false);
    entry->Complete = [&](TrackEntry& e) {
        ++completes;
        // The handler runs after the time has moved, so it sees a track time at or past the end,
        // here 1.1 against a duration of 1.
        EXPECT_GE(e.trackTime, e.duration());
    };
    entry->End = [&](TrackEntry&) { ++ends; };
    const std::vector<StepCase> steps = {{0.5f, 0.5f, 0}, {0.6f, 1, 1}, {1, 1, 1}, {5, 1, 1}};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        rig->Update(steps[i].step);
        rig->ApplyPose();
        EXPECT_NEAR(bone.transform.localPosition.y, steps[i].y, EPS);
        EXPECT_EQ(completes, steps[i].completes);
    }
    // Reaching the end does not end the entry. It stays current and holds its last pose until
    // something replaces or clears it.
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(rig->state().GetCurrent(0), entry);
}

// The handler changes the track while Update is still working through that track's loops. The old
// entry must then get no further events, although the step would have crossed two more of its loop
// ends.
TEST_F(AnimTest, CompleteHandlerMayReplaceOrClearItsOwnTrack) {
    struct Case {
        const char* what;
        bool replace;
    };
    for (const Case c : {Case{"replace", true}, Case{"clear", false}}) {
        SCOPED_TRACE(c.what);
        World::Get().Reset();
        auto data = SkeletonData::Builder("two")
                        .Animation("a", 1).Key("bone", Prop::Y, {{0, 0}, {1, 1}})
                        .Animation("b", 1).Key("bone", Prop::Y, {{0, 10}, {1, 20}})
                        .Build();
        auto* rig = MakeWorldRig(data, {"bone"});
        AnimationState& state = rig->state();
        int ends = 0, completes = 0;
        TrackEntry* first = state.SetAnimation(0, "a", true);
        // End is expected once in both cases: being replaced and being cleared each end the entry.
        first->End = [&](TrackEntry&) { ++ends; };
        first->Complete = [&](TrackEntry&) {
            ++completes;
            if (c.replace) state.SetAnimation(0, "b", true);
            else state.ClearTrack(0);
        };
        rig->Update(3.5f);  // crosses three loop ends; only the first one runs in "a"
        rig->ApplyPose();
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(ends, 1);
        const float y = rig->gameObject().Find("bone")->transform.localPosition.y;
        if (c.replace) {
            ASSERT_NE(state.GetCurrent(0), nullptr);
            EXPECT_EQ(state.GetCurrent(0)->animationName, "b");
            // The new animation stands at its first key, 10. The 2.5 s left of the step are not
            // passed on to an animation set from a handler, unlike one that was queued.
            EXPECT_NEAR(y, 10, EPS);
        } else {
            EXPECT_EQ(state.GetCurrent(0), nullptr);
            // Nothing plays any more, so the bone is back at its setup height.
            EXPECT_NEAR(y, 0, EPS);
        }
    }
}

// The two steps add up to 1.25 s and the intro lasts 1 s. The idle animation therefore starts with
// 0.25 s already played, which puts Y at 10 + 0.25 × 10 = 12.5 with no time lost at the change.
TEST_F(AnimTest, QueuedAnimationTakesOverWithTheLeftoverTime) {
    auto data = SkeletonData::Builder("q")
                    .Animation("intro", 1).Key("bone", Prop::Y, {{0, 0}, {1, 1}})
                    .Animation("idle", 1).Key("bone", Prop::Y, {{0, 10}, {1, 20}})
                    .Build();
    auto* rig = MakeWorldRig(data, {"bone"});
    int introEnds = 0;
    rig->state().SetAnimation(0, "intro", false)->End = [&](TrackEntry&) { ++introEnds; };
    rig->state().AddAnimation(0, "idle", true);
    rig->Update(0.5f);
    EXPECT_EQ(rig->state().GetCurrent(0)->animationName, "intro");
    rig->Update(0.75f);
    rig->ApplyPose();
    ASSERT_EQ(rig->state().GetCurrent(0)->animationName, "idle");
    EXPECT_NEAR(rig->state().GetCurrent(0)->trackTime, 0.25f, EPS);
    EXPECT_NEAR(rig->gameObject().Find("bone")->transform.localPosition.y, 12.5f, EPS);
    EXPECT_EQ(introEnds, 1);
}

// ---- Freeze, disabling, stepping by hand -----------------------------------------------------

TEST_F(AnimTest, FreezeStopsThePoseUntilUnfrozen) {
    // Y equals the time played, so the expected heights are seconds.
    auto* rig = MakeWorldRig(YData(10, {{0, 0}, {10, 10}}), {"bone"});
    GameObject& bone = *rig->gameObject().Find("bone");
    rig->startingAnimation = "a";
    RunFrame(0.1f);
    EXPECT_NEAR(bone.transform.localPosition.y, 0.1f, EPS);
    rig->freeze = true;
    // Half a second of frames and then a step by hand: freeze has to hold against both ways of
    // advancing the rig.
    for (int i = 0; i < 30; ++i) RunFrame();
    rig->Update(1);
    rig->ApplyPose();
    EXPECT_NEAR(bone.transform.localPosition.y, 0.1f, EPS);
    rig->freeze = false;
    // The height goes on from 0.1 to 0.2. The time that passed while frozen is dropped, not caught
    // up.
    RunFrame(0.1f);
    EXPECT_NEAR(bone.transform.localPosition.y, 0.2f, EPS);
}

TEST_F(AnimTest, DisabledComponentKeepsItsStateAndMovesOnlyWhenSteppedByHand) {
    // Y follows time one to one, so the pose shows exactly how far the rig was advanced.
    auto* rig = MakeWorldRig(YData(100, {{0, 0}, {100, 100}}), {"bone"});
    GameObject& bone = *rig->gameObject().Find("bone");
    rig->startingAnimation = "a";
    // Done by hand because a disabled rig gets no frames: the starting animation has to be playing
    // before the component is switched off.
    rig->Initialize(false);
    // Has to be set before the component is disabled, as disabling would otherwise clear the track
    // and return the bone to its setup pose.
    rig->keepStateWhenDisabled = true;
    rig->SetEnabled(false);

    // A stepper that poses the rig at most 24 times per second, each time by all it accumulated.
    const float interval = 1 / 24.f;
    float pending = 0, advanced = 0;
    // The sum in advanced is exactly what Update was given, so the pose is compared with that and
    // not with the frame time. The first call, made with nothing pending, poses the rig at time 0
    // and leaves pending at −1/24.
    const auto step = [&] {
        rig->Update(pending);
        rig->ApplyPose();
        advanced += pending;
        pending -= interval;
    };
    step();
    for (int frame = 0; frame < 60; ++frame) {
        const float shown = bone.transform.localPosition.y;
        RunFrame();
        // Compared exactly: a frame must not touch the bone of a disabled rig at all.
        EXPECT_EQ(bone.transform.localPosition.y, shown) << "the engine advanced a disabled rig";
        pending += 1 / 60.f;
        if (pending >= interval) step();
        EXPECT_NEAR(bone.transform.localPosition.y, advanced, EPS);
    }
    // Makes sure that the rig really moved. Without it the loop would also pass if no step ever
    // advanced it.
    EXPECT_GT(advanced, 0.9f);
}

// Five frames of 0.1 s bring Y to 0.5. Deactivating the object puts the bone back at once, without
// another frame or ApplyPose, and clears the track. The frame after reactivation plays the
// starting animation from its beginning, so Y is 0.1 and not 0.6.
TEST_F(AnimTest, DisablingWithoutKeepingStateReturnsToSetupAndReEnablingRestarts) {
    auto* rig = MakeWorldRig(YData(10, {{0, 0}, {10, 10}}), {"bone"});
    GameObject& bone = *rig->gameObject().Find("bone");
    rig->startingAnimation = "a";
    for (int i = 0; i < 5; ++i) RunFrame(0.1f);
    EXPECT_NEAR(bone.transform.localPosition.y, 0.5f, EPS);
    rig->gameObject().SetActive(false);
    EXPECT_EQ(bone.transform.localPosition.y, 0);
    EXPECT_EQ(rig->state().GetCurrent(0), nullptr);
    rig->gameObject().SetActive(true);
    RunFrame(0.1f);
    EXPECT_NEAR(bone.transform.localPosition.y, 0.1f, EPS);
}

// ---- Bad input and destroyed bones -----------------------------------------------------------

TEST_F(AnimTest, BadAnimationRequestsAreLoggedAndChangeNothing) {
    struct Case {
        int track;
        std::string name;
    };
    auto* rig = MakeWorldRig(YData(1, {{0, 0}, {1, 1}}), {"bone"});
    // A valid animation runs during all the refused requests. Its entry and its time show whether
    // one of them disturbed the track.
    TrackEntry* playing = rig->state().SetAnimation(0, "a", true);
    rig->Update(0.5f);
    // An unknown name on a valid track, then a known name on the track numbers just outside the
    // range: −1 and MAX_TRACKS, the first one past the end.
    for (const Case& c : {Case{0, "no-such-animation"}, Case{-1, "a"}, Case{AnimationState::MAX_TRACKS, "a"}}) {
        SCOPED_TRACE(c.track);
        log.Clear();
        EXPECT_EQ(rig->state().SetAnimation(c.track, c.name, true), nullptr);
        EXPECT_EQ(rig->state().AddAnimation(c.track, c.name, true), nullptr);
        // One line for each of the two refused calls.
        EXPECT_EQ(log.Lines().size(), 2u);
        EXPECT_EQ(rig->state().GetCurrent(0), playing);
        EXPECT_NEAR(playing->trackTime, 0.5f, EPS);
    }
    log.Clear();
    // A negative step and one that is not a number both leave the time at 0.5. The two together
    // leave a single line in the log.
    rig->Update(-1);
    rig->Update(NAN);
    EXPECT_NEAR(playing->trackTime, 0.5f, EPS);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(AnimTest, RigWithoutDataOrBonesIsLoggedAndHarmless) {
    GameObject* root = GameObject::Create("empty");
    auto* rig = root->AddComponent<SkeletonGraphic>();
    // The name leads to no data, so the rig has nothing to play. Frames and requests must still
    // run through, with SetAnimation returning null.
    rig->skeletonDataName = "never-registered";
    rig->startingAnimation = "animation";
    for (int i = 0; i < 3; ++i) RunFrame();
    EXPECT_EQ(rig->state().SetAnimation(0, "animation", true), nullptr);
    EXPECT_FALSE(log.Lines().empty());

    // Registered data naming a bone the rig lacks: the rest still plays.
    SkeletonLibrary::Register(SkeletonData::Builder("half")
                                  .Animation("a", 1)
                                  .Key("missing", Prop::X, {{0, 0}, {1, 1}})
                                  .Key("bone", Prop::Y, {{0, 0}, {1, 1}})
                                  .Build());
    // No data is handed over, so the rig has to find it in the library by the name set below.
    auto* half = MakeWorldRig(nullptr, {"bone"});
    half->skeletonDataName = "half";
    log.Clear();
    // The first use of state() binds the rig. The one line expected in the log is for the bone it
    // cannot find, which is why the log is cleared just before.
    half->state().SetAnimation(0, "a", false);
    EXPECT_EQ(log.Lines().size(), 1u);
    half->Update(0.5f);
    half->ApplyPose();
    EXPECT_NEAR(half->gameObject().Find("bone")->transform.localPosition.y, 0.5f, EPS);
}

// Covers two kinds of loss: a bone whose object goes, and one that keeps its object but loses the
// renderer its alpha is written to. The third bone shows that the rest of the pose is still
// applied.
TEST_F(AnimTest, BonesDestroyedWhileAnimatingAreSkipped) {
    auto data = SkeletonData::Builder("d")
                    .Animation("a", 1)
                    .Key("gone", Prop::Y, {{0, 0}, {1, 1}})
                    .Key("gone", Prop::Frame, {{0, 0}})
                    .Key("tintless", Prop::Alpha, {{0, 1}, {1, 0}})
                    .Key("kept", Prop::Y, {{0, 0}, {1, 1}})
                    .Frames("gone", {MakeSprite("g0")})
                    .Build();
    auto* rig = MakeWorldRig(data, {"gone", "tintless", "kept"});
    rig->startingAnimation = "a";
    RunFrame(0.1f);
    Destroy(rig->gameObject().Find("gone"));
    Destroy(rig->gameObject().Find("tintless")->GetComponent<SpriteRenderer>());
    RunFrame(0.1f);  // poses while they are marked, then they go
    RunFrame(0.1f);
    EXPECT_EQ(rig->gameObject().Find("gone"), nullptr);
    // Three frames of 0.1 s have passed, so the surviving bone has kept its pace through the loss
    // of the others.
    EXPECT_NEAR(rig->gameObject().Find("kept")->transform.localPosition.y, 0.3f, EPS);
    // A rig made again over what is left binds the survivors only.
    rig->Initialize(true);
    // The forced Initialize starts the animation over: one frame gives 0.1, where a rig that
    // simply went on would show 0.4.
    RunFrame(0.1f);
    EXPECT_NEAR(rig->gameObject().Find("kept")->transform.localPosition.y, 0.1f, EPS);
}

TEST_F(AnimTest, ARigMarkedForDestructionStopsAdvancingAndItsTrackEndsWhenItGoes) {
    // The loop is as long as one frame of this test, so each frame that advances the rig adds one
    // to completes. An unwanted advance after Destroy would show as a count of 2.
    auto* rig = MakeWorldRig(YData(0.1f, {{0, 0}, {0.1f, 1}}), {"bone"});
    int completes = 0, ends = 0;
    TrackEntry* entry = rig->state().SetAnimation(0, "a", true);
    entry->Complete = [&](TrackEntry&) { ++completes; };
    entry->End = [&](TrackEntry&) { ++ends; };
    // One that keeps its state when disabled still holds its entries when it goes: it is
    // destroyed at once, the captures of its handlers with it.
    auto* keeping = MakeWorldRig(YData(0.1f, {{0, 0}, {0.1f, 1}}), {"bone"});
    keeping->keepStateWhenDisabled = true;
    // The End handler holds a copy of this pointer. When the use count is back at 1, only this
    // local is left, which proves that the handler and its captures were destroyed.
    auto token = std::make_shared<int>(0);
    keeping->state().SetAnimation(0, "a", true)->End = [token](TrackEntry&) {};
    RunFrame(0.1f);
    EXPECT_EQ(completes, 1);
    Destroy(&rig->gameObject());
    Destroy(&keeping->gameObject());
    RunFrame(0.1f);  // not advanced (nor posed) in the frame it goes; End fires as it leaves
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(token.use_count(), 1);
}

/// Counts the OnDisable calls it hears.
struct DisableCounter final : Component {
    // Points at the test's own counter and is not owned. It must be set before the component is
    // disabled, since OnDisable writes through it.
    int* count = nullptr;
    void OnDisable() override { ++*count; }
};

TEST_F(AnimTest, ARigWithoutHandlersGoesQuietlyAndIsFreedLaterButOthersInItsTreeStillHearOnDisable) {
    // Playing, no handler on its entries: nothing of its disabling can be seen, so it is
    // retired at once and freed in a later frame, entries and all.
    auto* quiet = MakeWorldRig(YData(0.1f, {{0, 0}, {0.1f, 1}}), {"bone"});
    quiet->state().SetAnimation(0, "a", true);
    // The same rig with a component of its own OnDisable on a bone: that one is still called.
    auto* heard = MakeWorldRig(YData(0.1f, {{0, 0}, {0.1f, 1}}), {"bone"});
    heard->state().SetAnimation(0, "a", true);
    int disabled = 0;
    heard->gameObject().Find("bone")->AddComponent<DisableCounter>()->count = &disabled;
    RunFrame(0.1f);
    // The references turn false once the rigs have gone. The plain pointers above must not be used
    // after that frame.
    const Ref<SkeletonAnimation> quietRef(quiet), heardRef(heard);
    // Taken while both rigs are alive. Each has one bone with one sprite renderer, hence the 2
    // fewer below. The quiet rig's renderer has to leave the list straight away, even though its
    // memory is freed later.
    const size_t renderers = Renderer::All().size();
    Destroy(&quiet->gameObject());
    Destroy(&heard->gameObject());
    RunFrame(0.1f);
    EXPECT_FALSE(quietRef);
    EXPECT_FALSE(heardRef);
    EXPECT_EQ(disabled, 1);
    EXPECT_EQ(Renderer::All().size(), renderers - 2);
    EXPECT_GT(World::Get().RetiredCount(), 0u);  // the quiet rig waits to be freed
    // Retired objects are released as further frames run. Four more must be enough to free all of
    // them.
    for (int i = 0; i < 4; ++i) RunFrame(0.1f);
    EXPECT_EQ(World::Get().RetiredCount(), 0u);
}

// ---- Ready-made rigs ---------------------------------------------------------------------------

class RigsTest : public AnimTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RigsTest, FloatingClusterMovesOutOfPhaseAndLoopsSeamlessly) {
    const bool ui = GetParam();
    // The UI version moves in units a hundred times as large, so one set of limits serves both
    // once it is multiplied by this.
    const float unit = ui ? 100 : 1;
    GameObject* root = GameObject::Create("deco");
    // The null sprite is left out without a gap in the numbering: four entries give part0 to
    // part2, and the sprite named c ends up on part2.
    SkeletonComponent* rig = Rigs::MakeFloatingCluster(*root, {MakeSprite("a"), nullptr, MakeSprite("b"), MakeSprite("c")}, ui);
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(rig->state().GetCurrent(0), nullptr);  // plays by itself
    int completes = 0;
    rig->state().GetCurrent(0)->Complete = [&](TrackEntry&) { ++completes; };
    std::vector<GameObject*> parts;
    for (int i = 0; i < 3; ++i) parts.push_back(root->Find("part" + std::to_string(i)));
    ASSERT_EQ(root->Find("part3"), nullptr);  // the missing sprite was skipped

    // A step of zero poses the rig at time 0. These values are the reference both for the travel
    // during the loop and for the return at its end.
    rig->Update(0);
    rig->ApplyPose();
    std::vector<Vec2> start;
    std::vector<float> startRotation, startScale;
    for (auto* p : parts) {
        start.push_back(PositionOf(*p));
        startRotation.push_back(p->transform.localRotation);
        startScale.push_back(p->transform.localScale.x);
    }
    std::vector<float> travel(parts.size(), 0);
    bool outOfPhase = false;
    const int steps = 48;
    for (int s = 1; s <= steps; ++s) {
        // The 48 steps together make one full loop, so the poses after the last one should match
        // those taken at the start.
        rig->Update(Rigs::CLUSTER_LOOP / steps);
        rig->ApplyPose();
        for (size_t i = 0; i < parts.size(); ++i) {
            const float dy = PositionOf(*parts[i]).y - start[i].y;
            // Keeps the largest distance from the start seen so far. The last pose alone would say
            // nothing, as it is back where it began.
            travel[i] = std::max(travel[i], std::abs(dy));
            EXPECT_LE(std::abs(dy), 0.2f * unit);
            EXPECT_GT(AlphaOf(*parts[i]), 0.8f);
        }
        const float d0 = PositionOf(*parts[0]).y - start[0].y, d1 = PositionOf(*parts[1]).y - start[1].y;
        // It is enough that the first two parts differ clearly at one moment. Parts that bob in
        // step would keep the same offset throughout.
        if (std::abs(d0 - d1) > 0.03f * unit) outOfPhase = true;
    }
    rig->Update(1e-4f);  // the sum of the steps may fall a hair short of the loop's end
    rig->ApplyPose();
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_GT(travel[i], 0.05f * unit) << "part " << i << " does not bob";
        EXPECT_NEAR(PositionOf(*parts[i]).y, start[i].y, 1e-3f * unit) << "the loop is not seamless";
        EXPECT_NEAR(parts[i]->transform.localRotation, startRotation[i], 0.01f);
        EXPECT_NEAR(parts[i]->transform.localScale.x, startScale[i], 1e-3f);
    }
    EXPECT_TRUE(outOfPhase);
    // The tiny extra step above carries the time over the loop's end, so exactly one loop has been
    // completed.
    EXPECT_EQ(completes, 1);
}

TEST_P(RigsTest, CrackPlaysEachColoursFramesBackAndForth) {
    const bool ui = GetParam();
    const std::vector<std::string> colors = {"skyblue", "green", "pink", "red", "purple", "orange"};
    std::vector<Rigs::CrackColor> frames;
    for (const auto& c : colors) {
        Rigs::CrackColor color{c, {}};
        for (int k = 0; k < 4; ++k) color.frames.push_back(MakeSprite("crack_" + c + "_" + std::to_string(k)));
        frames.push_back(color);
    }
    GameObject* root = GameObject::Create("crack");
    SkeletonComponent* rig = Rigs::MakeCrack(*root, frames, ui);
    ASSERT_NE(rig, nullptr);
    // A UI crack's bone is a child; a world crack draws its only part on its own object.
    GameObject* bone = root->Find("crack");
    auto* parts = root->GetComponent<SpritePartsRenderer>();
    // Checks for one form and the absence of the other, so a rig that built both a child and a
    // part would fail. The lambdas below rely on it when they use bone or parts without a check.
    ASSERT_TRUE(ui ? bone && !parts : !bone && parts && parts->parts.size() == 1);
    EXPECT_EQ(root->transform.childCount(), ui ? 1 : 0);
    // Read again at every call, because the rig swaps the sprite as it plays.
    const auto sprite = [&] { return ui ? SpriteOf(*bone) : parts->parts[0].sprite; };
    const auto alpha = [&] { return ui ? AlphaOf(*bone) : parts->parts[0].color.a; };
    // The end frames are not doubled: after 3 comes 2, and after 1 the loop begins again at 0. One
    // loop is therefore six frame times long.
    const int pingPong[] = {0, 1, 2, 3, 2, 1};
    for (const auto& c : colors) {
        SCOPED_TRACE(c);
        ASSERT_NE(rig->state().SetAnimation(0, c, true), nullptr);
        // Sample mid-frame, across the loop's wrap-around.
        for (int k = 0; k < 15; ++k) {
            // The first step is half a frame time and the others are whole ones, so sample k lies
            // at k + 0.5 frame times, well away from the moments of change. Sample 7 is at 7.5, in
            // the second loop, and shows pingPong[1].
            rig->Update(k == 0 ? Rigs::CRACK_FRAME_TIME / 2 : Rigs::CRACK_FRAME_TIME);
            rig->ApplyPose();
            EXPECT_EQ(sprite()->name, "crack_" + c + "_" + std::to_string(pingPong[k % 6]));
            EXPECT_GE(alpha(), 0.7f - EPS);
            EXPECT_LE(alpha(), 1 + EPS);
        }
    }
    EXPECT_EQ(Rigs::MakeCrack(*root, frames, ui), nullptr);  // one rig per object
}

// The piece count is twice the number of sprites, so sprites have to be used more than once. The
// checks follow the life of the burst: hidden at rest, spread out in flight, hidden again at the
// end.
TEST_P(RigsTest, CelebrationBurstsOutFadesAndRestsInvisible) {
    const bool ui = GetParam();
    const float unit = ui ? 100 : 1;
    std::vector<SpritePtr> pieces;
    for (int k = 0; k < 6; ++k) pieces.push_back(MakeSprite("confetti_" + std::to_string(k)));
    GameObject* root = GameObject::Create("best");
    SkeletonComponent* rig = Rigs::MakeCelebration(*root, pieces, ui, 12);
    ASSERT_NE(rig, nullptr);
    std::vector<GameObject*> bits;
    for (int i = 0; i < 12; ++i) bits.push_back(root->Find("piece" + std::to_string(i)));
    // No Update or ApplyPose has run yet, so the pieces have to be hidden by the making of the rig
    // itself.
    for (auto* b : bits) EXPECT_EQ(AlphaOf(*b), 0) << "visible before it is played";

    int completes = 0;
    rig->state().SetAnimation(0, Rigs::ANIMATION, false)->Complete = [&](TrackEntry&) { ++completes; };
    // A moment in mid-burst: all the pieces are fully opaque and more than 0.8 units from the
    // centre, which is 80 in the UI version.
    rig->Update(0.6f);
    rig->ApplyPose();
    for (size_t i = 0; i < bits.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(AlphaOf(*bits[i]), 1);
        const Vec2 p = PositionOf(*bits[i]);
        EXPECT_GT(std::hypot(p.x, p.y), 0.8f * unit);
        // Looks only at earlier pieces, so each pair is compared once, which makes 66 pairs for 12
        // pieces.
        for (size_t j = 0; j < i; ++j) {
            const Vec2 q = PositionOf(*bits[j]);
            EXPECT_GT(std::hypot(p.x - q.x, p.y - q.y), 0.05f * unit) << "overlaps piece " << j;
        }
    }
    // On top of the 0.6 s already played this goes past the end whatever the length is. The
    // animation does not loop, so its last pose holds and the pieces stay invisible.
    rig->Update(Rigs::CELEBRATION_LENGTH);
    rig->ApplyPose();
    for (auto* b : bits) EXPECT_EQ(AlphaOf(*b), 0);
    EXPECT_EQ(completes, 1);
}

// Runs every RigsTest twice, with false for the world form and true for the UI form. The function
// turns the flag into a readable suffix for the test names.
INSTANTIATE_TEST_SUITE_P(WorldAndUi, RigsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ui" : "World"; });

}  // namespace
