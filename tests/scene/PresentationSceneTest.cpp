// Click bounce, stepped skeletons and the frame-rate window in the running game (headless, manual
// clock).
#include <gtest/gtest.h>

#include "board/Data.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/SkeletonData.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/DrawPass.h"
#include "presentation/ButtonClickEffect.h"
#include "presentation/CustomSkeleton.h"
#include "presentation/HUDFPS.h"
#include "support/DrawRecorder.h"
#include "support/TestGame.h"

namespace {

int Count(const std::vector<RecordedPlay>& plays, const std::string& name) {
    int n = 0;
    for (const auto& p : plays) n += p.name == name;
    return n;
}

TEST(PresentationScene, TheFrameRateWindowShowsItsTextInsideAndAFingerDragsIt) {
    TestGame t;
    auto* hud = GameObject::Create("HUDFPS")->AddComponent<HUDFPS>();
    t.Advance(0.6);
    const Rect window = hud->startRect;
    DrawRecorder g(720, 1280);
    DrawPass::DrawFrame(g);
    ASSERT_TRUE(g.drawn.count("60.0 FPS"));
    const Rect text = g.drawn["60.0 FPS"];
    EXPECT_GE(text.x, window.x);
    EXPECT_GE(text.y, window.y);
    EXPECT_LE(text.x + text.width, window.x + window.width);
    EXPECT_LE(text.y + text.height, window.y + window.height);
    ASSERT_GE(g.quads.size(), 2u) << "its backing, then its text";

    // Down on the window, a slide, up: it moves with the finger and stays there. Each frame is
    // drawn, as a window's are.
    const auto frame = [&] {
        t.Advance(1.0 / 60);
        DrawPass::DrawFrame(g);
    };
    const Vec2 grab{window.x + 20, window.y + 20};
    Input::FeedPointerDown(grab);
    frame();
    Input::FeedPointerMove({grab.x + 100, grab.y + 300});
    frame();
    Input::FeedPointerUp({grab.x + 100, grab.y + 300});
    frame();
    Input::FeedPointerDown({grab.x + 400, grab.y + 600});  // a press elsewhere leaves it
    frame();
    Input::FeedPointerMove({grab.x + 420, grab.y + 650});
    frame();
    Input::FeedPointerUp({grab.x + 420, grab.y + 650});
    frame();
    EXPECT_NEAR(hud->startRect.x, window.x + 100, 0.5);
    EXPECT_NEAR(hud->startRect.y, window.y + 300, 0.5);
}

TEST(PresentationScene, BounceIgnoresTapsWhileRunningAndOneClickStaysSpent) {
    TestGame t;
    t.Advance(0.1);
    GameObject* button = GameObject::Create("Button");
    auto* effect = button->AddComponent<ButtonClickEffect>();
    effect->isDeniAds = true;
    t.audio().TakePlays();

    effect->ClickEffect();
    EXPECT_FALSE(Data::isAllowShowVideo) << "copied inverted from isDeniAds";
    t.Advance(0.2);
    EXPECT_NEAR(button->transform.localScale.x, 1.1f, 1e-3) << "at the top of the bounce";
    effect->ClickEffect();  // again during the bounce: ignored
    t.Advance(0.25);
    EXPECT_NEAR(button->transform.localScale.x, 1.0f, 1e-4);
    EXPECT_FALSE(effect->isClick);
    auto plays = t.audio().TakePlays();
    ASSERT_EQ(Count(plays, "btn"), 1);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.6f);

    effect->oneClick = true;
    effect->ClickEffect();
    t.Advance(0.5);
    effect->ClickEffect();
    t.Advance(0.5);
    EXPECT_TRUE(effect->isClick);
    EXPECT_EQ(Count(t.audio().TakePlays(), "btn"), 1) << "a one-click button bounces once";
    Data::isAllowShowVideo = true;
}

TEST(PresentationScene, SkeletonStepsAbout24TimesASecondWithTheWholeAccumulatedTime) {
    TestGame t;
    auto data = SkeletonData::Builder("probe").Animation("animation", 10.0f).Key("", Prop::X, {{0, 0}, {10, 10}}).Build();
    GameObject* o = GameObject::Create("Rig");
    auto* anim = o->AddComponent<SkeletonAnimation>();
    anim->skeletonData = data;
    anim->startingAnimation = "animation";
    auto* stepper = o->AddComponent<CustomSkeleton>();
    t.Advance(1.0 / 60);  // Start: the first step advances by 0
    EXPECT_NEAR(stepper->deltaTime, -stepper->timeInterval + 1.0f / 60, 1e-6) << "first step by 0, then one frame";
    EXPECT_FALSE(anim->enabled()) << "the stepper takes over the animation's updates";

    float lastX = o->transform.localPosition.x;
    int steps = 0, longestGap = 0, gap = 0;
    for (int frame = 0; frame < 60; ++frame) {
        t.Advance(1.0 / 60);
        const float x = o->transform.localPosition.x;
        ++gap;
        if (x != lastX) {
            // The first step waits two intervals: the start step left the clock one interval behind.
            if (steps++ > 0) longestGap = std::max(longestGap, gap);
            gap = 0;
            lastX = x;
        }
    }
    EXPECT_NEAR(steps, 24, 1);
    EXPECT_LE(longestGap, 3) << "a step every second or third frame";
    // Each step advances by the whole accumulated time, the remainder counting again next step,
    // so the pose runs ahead of the clock rather than behind it.
    EXPECT_GT(o->transform.localPosition.x, 1.0f);
}

}  // namespace
