// Camera fit, frame-rate overlay and sprite registry.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "presentation/CCamera.h"
#include "presentation/HUDFPS.h"
#include "presentation/MyResources.h"

namespace {

// Sets up small scenes by hand and checks the camera fit, the frame-rate text and the single
// sprite registry against known numbers. World, Time, Screen and the registry's instance are
// global, so the fixture resets the world and clock before each test and restores the 720 x 1280
// screen afterwards. Tests set the screen size before they build a camera and call Frame where a
// component has to react over time.
class PresentationTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Get().Reset();
        Time::Reset();
    }
    void TearDown() override {
        World::Get().Reset();
        Screen::SetSize(720, 1280);
    }
    // One game frame of 1/60 s. The clock moves first, so starts, updates and timers see the new
    // time, and destroyed objects are removed last.
    void Frame() {
        Time::BeginFrame(1.0f / 60);
        World::Get().RunStarts();
        World::Get().RunUpdates();
        World::Get().RunTimers(Time::time());
        World::Get().FlushDestroyed();
    }
    static CCamera* MakePortraitCamera() {
        // The size limits are filled in before this scope ends at the return; tests read the
        // fitted values right after it, without running a frame.
        BuildScope scope;
        GameObject* o = GameObject::Create("cam");
        o->AddComponent<Camera>();
        auto* fit = o->AddComponent<CCamera>();
        // Equal widths leave the heights to set the aspect range: 1280 / 720 = 16/9 up to 1600 /
        // 720 = 20/9.
        fit->minWidth = fit->maxWidth = 720;
        fit->minHeight = 1280;
        fit->maxHeight = 1600;
        return fit;
    }
};

TEST_F(PresentationTest, PortraitFitKeepsTheDesignWidth) {
    struct Case {
        int w, h;
        float width, height, ortho;
    };
    // The half width is 720 / 200 = 3.6, and the half height is the clamped aspect times that. At
    // 1080 x 2640 the aspect 22/9 is clamped to 20/9, giving 8.0, while the camera still uses 22/9
    // * 3.6 = 8.8 to keep the full width visible.
    const Case cases[] = {
        {1080, 1920, 3.6f, 6.4f, 6.4f},          // 16:9, the design's narrowest
        {1080, 2640, 3.6f, 8.0f, 22.0f / 9 * 3.6f},  // taller than 20:9: full width, more above and below
        {720, 1440, 3.6f, 7.2f, 7.2f},           // 2:1, inside the range
        {1200, 1600, 3.6f, 6.4f, 6.4f},          // wider than 16:9: a clamped to 16/9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        World::Get().Reset();
        Screen::SetSize(c.w, c.h);
        CCamera* fit = MakePortraitCamera();
        EXPECT_TRUE(fit->matchWidth);
        EXPECT_NEAR(fit->minAspect, 16.0f / 9, 1e-5);
        EXPECT_NEAR(fit->maxAspect, 20.0f / 9, 1e-5);
        EXPECT_NEAR(fit->GetWidth(), c.width, 1e-4);
        EXPECT_NEAR(fit->GetHeight(), c.height, 1e-4);
        EXPECT_NEAR(fit->cam->orthographicSize, c.ortho, 1e-4);
        EXPECT_NEAR(fit->virtualHeight, c.ortho * 200, 1e-2);
    }
}

TEST_F(PresentationTest, ResizeRefitsOnceInTheNextFrame) {
    Screen::SetSize(1080, 1920);
    CCamera* fit = MakePortraitCamera();
    int fits = 0;
    // Attached after the first fit, so only later refits are counted.
    fit->onScreenSizeChanged = [&] { ++fits; };
    Frame();
    EXPECT_EQ(fits, 0);
    Screen::SetSize(1080, 2400);
    Frame();
    Frame();
    EXPECT_EQ(fits, 1);
    EXPECT_EQ(fit->screenHeight, 2400);
}

TEST_F(PresentationTest, FrameRateTextAndColour) {
    GameObject* o = GameObject::Create("fps");
    HUDFPS* hud = o->AddComponent<HUDFPS>();
    struct Case {
        float accum;
        int frames;
        int decimals;
        const char* text;
        Color color;
    };
    // The rate is accum / frames, for example 59 / 2 = 29.5. The cases pin the colour limits,
    // green from 30 and yellow at 10 with red between them, and a cap of ten decimals when twelve
    // are asked for.
    const Case cases[] = {
        {60.0f * 30, 30, 1, "60.0", Color::Green()}, {30.0f * 10, 10, 1, "30.0", Color::Green()},
        {29.5f * 2, 2, 2, "29.50", Color::Red()},    {10.0f * 4, 4, 0, "10", Color::Yellow()},
        {10.5f * 2, 2, 12, "10.5000000000", Color::Red()},
    };
    for (const Case& c : cases) {
        hud->accum = c.accum;
        hud->frames = c.frames;
        hud->nbDecimal = c.decimals;
        hud->FPS();
        EXPECT_EQ(hud->sFPS, c.text);
        EXPECT_EQ(hud->color, c.color) << c.text;
        EXPECT_EQ(hud->frames, 0);
        EXPECT_EQ(hud->accum, 0);
    }
}

TEST_F(PresentationTest, FrameRateMeasuresEveryHalfSecondAndSurvivesSceneChanges) {
    GameObject* o = GameObject::Create("fps");
    HUDFPS* hud = o->AddComponent<HUDFPS>();
    EXPECT_EQ(o->scene(), &World::Get().PersistentScene());
    // 31 frames are about 0.517 s, which passes the half second even if the summed frame times
    // round down.
    for (int i = 0; i < 31; ++i) Frame();
    EXPECT_EQ(hud->sFPS, "60.0");
    EXPECT_EQ(hud->color, Color::Green());
}

TEST_F(PresentationTest, SecondRegistryDestroysItself) {
    GameObject* a = GameObject::Create("resA");
    auto* first = a->AddComponent<MyResources>();
    GameObject* b = GameObject::Create("resB");
    // This reference turns false once its object is gone, which happens at the flush below and not
    // when the component is added.
    Ref<GameObject> second(b);
    b->AddComponent<MyResources>();
    World::Get().FlushDestroyed();
    EXPECT_EQ(MyResources::instance, first);
    EXPECT_FALSE(second);
    World::Get().Reset();
    EXPECT_EQ(MyResources::instance, nullptr) << "an unloaded scene's registry no longer counts";
    GameObject* c = GameObject::Create("resC");
    auto* next = c->AddComponent<MyResources>();
    EXPECT_EQ(MyResources::instance, next);
}

}  // namespace
