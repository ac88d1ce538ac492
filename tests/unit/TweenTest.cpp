// The tween engine driven by hand with 1/60 s frames: eases, loops, sequences and their leftover
// time, time kinds, targets that die, callbacks that kill and create tweens.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/time/Ease.h"
#include "platform/time/Sequence.h"
#include "platform/time/Shortcuts.h"
#include "platform/time/TweenEngine.h"
#include "support/LogCapture.h"

namespace {

// Builds tweens over local variables or transforms, steps the engine by hand and compares the
// values and the order of callbacks with results worked out from the elapsed time. With a fixed
// frame of 1/60 s, durations can be read as frame counts: 30 frames are 0.5 s. The engine, the
// world and the random generator are global, so the fixture clears or seeds them before each test.
// Tweens hold references to test locals, so the engine must not step an active tween after its
// locals have gone out of scope.
constexpr float DT = 1.0f / 60.0f;

/// Runs `frames` frames of 1/60 s real time; scaled time runs at `timeScale` of it.
void Frames(int frames, float timeScale = 1.0f) {
    // The engine gets scaled and real time separately; a timeScale of 0 freezes the first while
    // the second still advances.
    for (int i = 0; i < frames; ++i) TweenEngine::Step(DT * timeScale, DT);
}

/// A float tween of `value` with a linear ease.
TweenPtr Linear(float& value, float end, float seconds) {
    // Both lambdas refer to the caller's variable, which has to outlive the tween. With a linear
    // ease the expected value is simply the elapsed share of the way.
    return TweenEngine::To([&value] { return value; }, [&value](float v) { value = v; }, end, seconds)
        ->SetEase(Ease::Linear);
}

// Gives each test an empty engine and world and a fixed random seed, and turns a captured warning
// or error into a failure.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        TweenEngine::Clear();
        World::Get().Reset();
        Random::Seed(7);
        logCapture.emplace(LogCapture::Keep::WarningsAndErrors);
    }
    void TearDown() override {
        // The lines are taken and the capture ended before the cleanup below, so whatever the
        // cleanup logs can't fail the test.
        const std::vector<std::string> warnings = logCapture->Take();
        logCapture.reset();
        TweenEngine::Clear();
        World::Get().Reset();
        // The message is built only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    }

    /// Warnings and errors between SetUp and TearDown; the test fails on any.
    std::optional<LogCapture> logCapture;
};

// ---- eases -------------------------------------------------------------------------------------

TEST(Ease, EveryEaseRunsFromZeroToOneWithoutJumps) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        const Ease ease = static_cast<Ease>(i);
        SCOPED_TRACE(i);
        // The end points are compared exactly, and times outside 0 to 1 give the nearest end
        // point.
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
        // The formulas themselves meet the end points (no jump hidden by the clamp).
        EXPECT_NEAR(Evaluate(ease, 1e-5f), 0.0f, 0.01f);
        // The tolerance leaves room for curves that are steep at an end: InCirc at 1 - 1e-5 is
        // still about sqrt(2e-5) = 0.0045 below 1.
        EXPECT_NEAR(Evaluate(ease, 1 - 1e-5f), 1.0f, 0.01f);
        // Relies on the order of the enum: Linear at 0, then groups of in, out and in-out, which
        // puts the in-out eases at 3, 6, 9 and so on. An ease added outside this pattern would
        // break the check.
        if (i % 3 == 0 && i > 0) {
            EXPECT_NEAR(Evaluate(ease, 0.5f), 0.5f, 1e-6f) << "in-out halves meet at 0.5";
        }
    }
}

TEST(Ease, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // At 0.5 an out ease mirrors its in ease, as 1 - 0.25 = 0.75 for quad. An in-out ease at 0.25
    // is half its in ease at 0.5, as 0.25 / 2 = 0.125, except for back and elastic, whose in-out
    // forms have values of their own. These two families also leave the range 0 to 1.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 0.29289322f},     {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InQuad, 0.5f, 0.25f},           {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},         {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InQuint, 0.5f, 0.03125f},       {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InExpo, 0.5f, 0.03125f},        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 0.13397460f},     {Ease::OutCirc, 0.5f, 0.86602540f},
        {Ease::InOutCirc, 0.25f, 0.06698730f},
        {Ease::InBack, 0.5f, -0.0876975f},     {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.09968184f},
        {Ease::InElastic, 0.5f, -0.015625f},   {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::OutElastic, 0.1f, 1.25f},       {Ease::InOutElastic, 0.25f, 0.01196944f},
        {Ease::InBounce, 0.5f, 0.234375f},     {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 2e-6f) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

// ---- single tweens -----------------------------------------------------------------------------

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float x = 0;
    TweenEngine::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f);
    // Half the duration: 1 - (1 - 0.5)^2 = 0.75, where a linear ease would give 0.5.
    Frames(30);
    EXPECT_NEAR(x, 0.75f, 1e-5f);
}

// Overloads that flatten a value into floats, so that Near can compare the different kinds with
// one loop. A new value kind needs an overload here before it can be used with Near.
std::vector<float> ComponentsOf(float v) { return {v}; }
std::vector<float> ComponentsOf(int v) { return {static_cast<float>(v)}; }
std::vector<float> ComponentsOf(Vec2 v) { return {v.x, v.y}; }
std::vector<float> ComponentsOf(Vec3 v) { return {v.x, v.y, v.z}; }
std::vector<float> ComponentsOf(Color v) { return {v.r, v.g, v.b, v.a}; }

/// Component-wise equality within 1e-4.
template <class T>
::testing::AssertionResult Near(T a, T b) {
    const std::vector<float> x = ComponentsOf(a), y = ComponentsOf(b);
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i] - y[i]) > 1e-4f)
            return ::testing::AssertionFailure() << "component " << i << ": " << x[i] << " vs " << y[i];
    return ::testing::AssertionSuccess();
}

/// A linear tween of a `T` over 0.5 s: halfway it is at `mid`, at the end exactly `end`.
template <class T>
void CheckValueKind(T start, T end, T mid) {
    T value = start;
    // The lambdas refer to a local of this function; the tween is finished after the 30 frames
    // below, before that local goes away.
    TweenEngine::To([&] { return value; }, [&](T v) { value = v; }, end, 0.5f)->SetEase(Ease::Linear);
    Frames(15);
    EXPECT_TRUE(Near(value, mid));
    Frames(15);
    // Exact on purpose: the last step has to land on the end value itself, without the rounding of
    // an interpolation.
    EXPECT_EQ(value, end);
}

TEST_F(TweenTest, EveryValueKindPassesItsMidpointAndEndsExactly) {
    CheckValueKind(0.3f, 1.7f, 1.0f);
    CheckValueKind(-10, 30, 10);
    CheckValueKind(Vec2(1, 2), Vec2(3, -2), Vec2(2, 0));
    CheckValueKind(Vec3(0, 0, 5), Vec3(2, 4, 1), Vec3(1, 2, 3));
    CheckValueKind(Color(1, 0, 0, 1), Color(0, 1, 0.5f, 0), Color(0.5f, 0.5f, 0.25f, 0.5f));
}

TEST_F(TweenTest, YoyoOfTwoLoopsGoesOutAndBackThenCompletesOnce) {
    GameObject* item = GameObject::Create("item");
    int completions = 0;
    // Each loop takes 0.2 s, or 12 frames, so the turn is at frame 12 and the end, back at the
    // start value, at frame 24.
    DOScale(item->transform, 1.1f, 0.2f)->SetLoops(2, LoopType::Yoyo)->OnComplete([&] { ++completions; });
    Frames(12);
    EXPECT_TRUE(Near(item->transform.localScale, Vec3(1.1f, 1.1f, 1.1f)));
    Frames(11);
    EXPECT_EQ(completions, 0);
    EXPECT_GT(item->transform.localScale.x, 1.0f);
    Frames(1);
    EXPECT_EQ(item->transform.localScale, Vec3::One());
    EXPECT_EQ(completions, 1);
    // More frames must not fire the completion again, and the finished tween no longer counts as
    // active.
    Frames(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(TweenEngine::TotalActive(), 0);
}

TEST_F(TweenTest, LoopTypesAndEndlessLoops) {
    struct Case {
        LoopType type;
        float at0_6;  ///< Value 0.1 s into the second loop.
        float end;
    };
    // After 0.6 s the second loop is a fifth done: a restart is at 0.2, a yoyo at 1 - 0.2 = 0.8,
    // and an incremental loop at 1 + 0.2, since it goes on from where the first loop ended.
    const Case cases[] = {{LoopType::Restart, 0.2f, 1.0f}, {LoopType::Yoyo, 0.8f, 0.0f}, {LoopType::Incremental, 1.2f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        float x = 0;
        Linear(x, 1.0f, 0.5f)->SetLoops(2, c.type);
        Frames(36);
        EXPECT_NEAR(x, c.at0_6, 1e-4f);
        Frames(24);
        EXPECT_EQ(x, c.end);
    }

    float y = 0;
    int completions = 0;
    // A loop count of -1 has no natural end, so the completion can come only from an explicit
    // Complete.
    TweenPtr endless = Linear(y, 1.0f, 0.5f)->SetLoops(-1, LoopType::Yoyo)->OnComplete([&] { ++completions; });
    Frames(636);  // 10.6 s: on the way back in the 22nd loop
    EXPECT_TRUE(endless->IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_GT(y, 0.0f);
    endless->Complete();  // ends the current out-and-back cycle, on the start value
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(endless->IsActive());
}

TEST_F(TweenTest, StartValuesAreReadWhenTheTweenStarts) {
    float x = 0;
    TweenEngine::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 1.0f)->SetDelay(0.5f);
    Frames(15);
    EXPECT_EQ(x, 0.0f);
    x = 4;  // changed during the delay: the tween goes from here
    // One second has now passed, half of it in the delay, so the tween is halfway: 4 + 6 * 0.75 =
    // 8.5. A start value read at creation would have given 7.5.
    Frames(45);
    EXPECT_NEAR(x, 4 + 6 * 0.75f, 1e-4f);

    float y = 2;
    // From swaps the direction: the tween jumps to 10 and runs to the value found at its start.
    // After one of 30 frames it is at 10 - 8 / 30, about 9.73.
    Linear(y, 10.0f, 0.5f)->From();
    Frames(1);
    EXPECT_NEAR(y, 10 - 8 * (DT / 0.5f), 1e-4f);
    Frames(29);
    EXPECT_EQ(y, 2.0f);
}

TEST_F(TweenTest, RealTimeTweensRunWhileTimeScaleIsZero) {
    bool realFired = false, scaledFired = false;
    float real = 0, scaled = 0, delayedReal = 0;
    // Delayed calls count real time unless the third argument is false, whereas value tweens count
    // scaled time unless SetUpdate(true) is set.
    TweenEngine::DelayedCall(0.5f, [&] { realFired = true; });
    TweenEngine::DelayedCall(0.5f, [&] { scaledFired = true; }, false);
    Linear(real, 1.0f, 0.5f)->SetUpdate(true);
    Linear(scaled, 1.0f, 0.5f);
    // The delay has to follow the same clock as the tween: 0.25 s of delay and 0.25 s of movement
    // end together with the 0.5 s tweens.
    Linear(delayedReal, 1.0f, 0.25f)->SetDelay(0.25f)->SetUpdate(true);
    // One frame short of 0.5 s, so that the next frame shows the exact moment of firing.
    Frames(29, 0.0f);
    EXPECT_FALSE(realFired);
    Frames(1, 0.0f);
    EXPECT_TRUE(realFired);
    EXPECT_FALSE(scaledFired);
    EXPECT_EQ(real, 1.0f);
    EXPECT_EQ(delayedReal, 1.0f);
    EXPECT_EQ(scaled, 0.0f);
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEndOnItsFirstStep) {
    struct Case {
        const char* name;
        float delay;
        float timeScale;
        int framesToEnd;
    };
    // A zero duration needs one step even when that step brings no scaled time. A delay still
    // counts in full: 0.1 s is 6 frames.
    const Case cases[] = {{"instant", 0, 1, 1}, {"while time is frozen", 0, 0, 1}, {"after a delay", 0.1f, 1, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float x = 0;
        int count = 0;
        int completions = 0;
        TweenEngine::To([&] { return x; }, [&](float v) { x = v; }, 5.0f, 0.0f)->SetDelay(c.delay)->OnComplete([&] {
            ++completions;
        });
        TweenEngine::To([&] { return count; }, [&](int v) { count = v; }, 7, 0.0f)->SetDelay(c.delay);
        // For the first two cases this runs no frame at all, which shows that creating the tween
        // doesn't write the value.
        Frames(c.framesToEnd - 1, c.timeScale);
        EXPECT_EQ(x, 0.0f);
        Frames(1, c.timeScale);
        EXPECT_EQ(x, 5.0f);
        EXPECT_EQ(count, 7);
        Frames(5, c.timeScale);
        EXPECT_EQ(completions, 1);
    }

    std::vector<std::string> log;
    float y = 0;
    SequencePtr sequence = TweenEngine::NewSequence();
    // These items all lie at time 0 of the timeline, so only their order decides. The logged
    // number also shows that the tween writes its end value before its OnComplete runs.
    sequence->Append(Linear(y, 3.0f, 0.0f)->OnComplete([&] { log.push_back("tween at " + std::to_string(y)); }))
        ->AppendCallback([&] { log.push_back("callback"); });
    sequence->OnComplete([&] { log.push_back("sequence"); });
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"tween at 3.000000", "callback", "sequence"}));
}

TEST_F(TweenTest, IntCountUpRoundsEachStepAndEndsExactly) {
    int shown = 0;
    std::vector<int> seen;
    TweenEngine::To([&] { return shown; }, [&](int v) { shown = v; seen.push_back(v); }, 1000, 0.5f);
    Frames(1);
    EXPECT_EQ(shown, 66);  // 65.56 rounds to nearest
    Frames(14);
    EXPECT_EQ(shown, 750);  // out-quad halfway
    Frames(15);
    EXPECT_EQ(shown, 1000);
    // A rounded value may repeat from one frame to the next, but it must not step back.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
}

TEST_F(TweenTest, ShakeReturnsToItsStartAndRepeatsWithTheSeed) {
    // Records the offset from the start angle of 30 in each of the 30 frames, so runs on different
    // objects can be compared directly.
    const auto run = [](bool fadeOut) {
        GameObject* item = GameObject::Create("item");
        item->transform.localRotation = 30;
        DOShakeRotation(item->transform, 0.5f, 20, 10, 90, fadeOut);
        std::vector<float> path;
        for (int i = 0; i < 30; ++i) {
            Frames(1);
            path.push_back(item->transform.localRotation - 30);
        }
        // No tolerance: the last step has to restore the angle itself, not leave a small remainder
        // of the shake.
        EXPECT_EQ(item->transform.localRotation, 30.0f);
        return path;
    };
    // The shake draws from the shared generator, so the seed has to be set right before each run
    // to make the paths comparable.
    Random::Seed(42);
    const std::vector<float> path = run(true);
    float early = 0, late = 0;  // widest swing in the first and the second half
    // The strength of 20 bounds the whole swing, and with fading the widest swing of the second
    // half must be smaller than that of the first.
    for (size_t i = 0; i < path.size(); ++i) {
        EXPECT_LE(std::fabs(path[i]), 20.0f);
        float& widest = i < path.size() / 2 ? early : late;
        widest = std::max(widest, std::fabs(path[i]));
    }
    EXPECT_GT(early, 10.0f);
    EXPECT_LT(late, early);
    Random::Seed(42);
    EXPECT_EQ(run(true), path);
    Random::Seed(42);
    // With the same seed, the different path comes from the fading and not from other random
    // numbers.
    EXPECT_NE(run(false), path);
}

TEST_F(TweenTest, ShortcutsReachTheirEndUnderATransformedParent) {
    struct Case {
        const char* name;
        std::function<TweenPtr(Transform&)> make;
        std::function<void(const Transform&)> check;
    };
    // Moves named without Local take world coordinates and have to be converted through the
    // parent, so they are compared with a tolerance. DOMoveX and DOMoveY must also hold the other
    // world axis at 1, the child's starting position. The local variants write their fields
    // directly and are compared exactly.
    const Case cases[] = {
        {"DOMove", [](Transform& t) { return DOMove(t, {3, 4, -1}, 0.25f); },
         [](const Transform& t) { EXPECT_TRUE(Near(t.position(), Vec3(3, 4, -1))); }},
        {"DOMoveX", [](Transform& t) { return DOMoveX(t, 3, 0.25f); },
         [](const Transform& t) { EXPECT_TRUE(Near(t.position().xy(), Vec2(3, 1))); }},
        {"DOMoveY", [](Transform& t) { return DOMoveY(t, 4, 0.25f); },
         [](const Transform& t) { EXPECT_TRUE(Near(t.position().xy(), Vec2(1, 4))); }},
        {"DOLocalMove", [](Transform& t) { return DOLocalMove(t, {5, 6, 7}, 0.25f); },
         [](const Transform& t) { EXPECT_EQ(t.localPosition, Vec3(5, 6, 7)); }},
        {"DOLocalMoveX", [](Transform& t) { return DOLocalMoveX(t, 5, 0.25f); },
         [](const Transform& t) { EXPECT_EQ(t.localPosition, Vec3(5, 0, 0)); }},
        {"DOLocalMoveY", [](Transform& t) { return DOLocalMoveY(t, 6, 0.25f); },
         [](const Transform& t) { EXPECT_EQ(t.localPosition, Vec3(0, 6, 0)); }},
        {"DOScale uniform", [](Transform& t) { return DOScale(t, 2.0f, 0.25f); },
         [](const Transform& t) { EXPECT_EQ(t.localScale, Vec3(2, 2, 2)); }},
        {"DOScale", [](Transform& t) { return DOScale(t, Vec3(2, 3, 1), 0.25f); },
         [](const Transform& t) { EXPECT_EQ(t.localScale, Vec3(2, 3, 1)); }},
        {"DORotate", [](Transform& t) { return DORotate(t, 90, 0.25f); },
         [](const Transform& t) { EXPECT_TRUE(Near(t.rotation(), 90.0f)); }},
        {"DOLocalRotate", [](Transform& t) { return DOLocalRotate(t, -45, 0.25f); },
         [](const Transform& t) { EXPECT_EQ(t.localRotation, -45.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Offset, rotation and scale make local and world values differ, so a shortcut that mixed
        // up the two spaces would miss its end.
        GameObject* parent = GameObject::Create("parent");
        parent->transform.localPosition = {1, 1, 0};
        parent->transform.localRotation = 30;
        parent->transform.localScale = {2, 2, 1};
        GameObject* child = GameObject::Create("child", parent);
        TweenPtr tween = c.make(child->transform);
        // The shortcut registers the owning object as target by itself, which is what lets tweens
        // be paused or killed by object.
        EXPECT_EQ(tween->Target(), child);
        Frames(15);
        c.check(child->transform);
        EXPECT_FALSE(tween->IsActive());
    }
}

// ---- sequences ---------------------------------------------------------------------------------

TEST_F(TweenTest, SequencePassesLeftoverTimeOnAndFiresInTimeOrder) {
    std::vector<std::string> log;
    float a = 0, b = 0, bWhenCalled = -1;
    SequencePtr sequence = TweenEngine::NewSequence();
    // Append places a step at the current end of the timeline, so b runs from 0.21 to 0.51.
    // InsertCallback takes an absolute time and doesn't lengthen the sequence.
    sequence->Append(Linear(a, 1, 0.21f)->OnComplete([&] { log.push_back("a"); }))
        ->Append(Linear(b, 1, 0.3f)->OnComplete([&] { log.push_back("b"); }))
        ->InsertCallback(0.1f, [&] { log.push_back("0.1"); })
        ->InsertCallback(0.36f, [&] {
            log.push_back("0.36");
            // At 0.36 b is (0.36 - 0.21) / 0.3 = half done. Moving b to its end before firing the
            // callback would leave 1 here when one long step crosses both.
            bWhenCalled = b;
        })
        ->AppendCallback([&] { log.push_back("end"); });
    sequence->OnComplete([&] { log.push_back("sequence"); });
    EXPECT_FLOAT_EQ(sequence->Duration(), 0.51f);

    Frames(15);  // 0.25 s: b started 0.04 s ago, inside the frame in which a ended
    EXPECT_EQ(a, 1.0f);
    EXPECT_NEAR(b, 0.04f / 0.3f, 1e-4f);
    EXPECT_EQ(log, (std::vector<std::string>{"0.1", "a"}));

    TweenEngine::Step(1.0f, 1.0f);  // one long frame crosses everything left
    EXPECT_EQ(log, (std::vector<std::string>{"0.1", "a", "0.36", "b", "end", "sequence"}));
    EXPECT_NEAR(bWhenCalled, 0.5f, 1e-4f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_FALSE(sequence->IsActive());
}

TEST_F(TweenTest, SequenceStepsStartFromWhereThePreviousOnesLeftOff) {
    GameObject* item = GameObject::Create("item");
    Transform& t = item->transform;
    SequencePtr sequence = TweenEngine::NewSequence();
    // Join starts together with the step before it. The delay of the last step belongs to the
    // timeline, so the length is 0.2 + 0.2 + 0.1 + 0.1 = 0.6.
    sequence->Append(DOLocalMoveX(t, 5, 0.2f)->SetEase(Ease::Linear))
        ->Join(DOLocalMoveY(t, 3, 0.2f)->SetEase(Ease::Linear))
        ->Append(DOLocalMoveX(t, 10, 0.2f)->SetEase(Ease::Linear))
        ->Append(DOLocalMoveX(t, 0, 0.1f)->SetEase(Ease::Linear)->SetDelay(0.1f));
    // Tweens added to a sequence are run by it and no longer count as active on their own.
    EXPECT_EQ(TweenEngine::TotalActive(), 1);
    EXPECT_FLOAT_EQ(sequence->Duration(), 0.6f);
    // At 0.3 s the second x step is half done. It reads its start of 5 when its turn comes and so
    // gives 7.5; a start of 0 read while building would give 5.
    Frames(18);
    EXPECT_NEAR(t.localPosition.x, 7.5f, 1e-4f);
    EXPECT_EQ(t.localPosition.y, 3.0f);
    Frames(9);  // 0.45 s: the last step is still in its delay
    EXPECT_EQ(t.localPosition.x, 10.0f);
    // At 0.55 s the last step has used up its delay and is halfway from 10 to 0.
    Frames(6);
    EXPECT_NEAR(t.localPosition.x, 5.0f, 1e-4f);
    Frames(3);
    EXPECT_EQ(t.localPosition.x, 0.0f);
    EXPECT_FALSE(sequence->IsActive());
}

TEST_F(TweenTest, SequenceLoopsRestartOrYoyo) {
    struct Case {
        LoopType type;
        Vec3 at0_9;  ///< 0.15 s into the second loop.
        Vec3 end;
        size_t endCalls;  ///< The callback at the timeline's end: each pass, but once at a yoyo's turn.
    };
    // One pass lasts 0.75 s, so a step of 0.9 s ends 0.15 s into the second. A restart has x at 10
    // * 0.15 / 0.5 = 3 and y reset. A yoyo stands at 0.6 on the way back, with x still 10 and y at
    // 4 * 0.1 / 0.25 = 1.6.
    const Case cases[] = {
        {LoopType::Restart, {3, 0, 0}, {10, 4, 0}, 2},  // the second step is back at its start
        {LoopType::Yoyo, {10, 1.6f, 0}, {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        GameObject* item = GameObject::Create("item");
        Transform& t = item->transform;
        // Keeps x at the moment of each call. The callback lies at 0.25, where x is halfway, so it
        // must see 5 in both directions, even inside the long step.
        std::vector<float> calledAt;
        size_t endCalls = 0;
        SequencePtr sequence = TweenEngine::NewSequence();
        sequence->Append(DOLocalMoveX(t, 10, 0.5f)->SetEase(Ease::Linear))
            ->Append(DOLocalMoveY(t, 4, 0.25f)->SetEase(Ease::Linear))
            ->AppendCallback([&] { ++endCalls; })
            ->InsertCallback(0.25f, [&] { calledAt.push_back(t.localPosition.x); });
        sequence->SetLoops(2, c.type);
        TweenEngine::Step(0.9f, 0.9f);  // one long frame across the loop boundary
        EXPECT_TRUE(Near(t.localPosition, c.at0_9));
        // Together with the 0.9 s above this makes 1.5 s, the full length of both passes.
        Frames(36);
        EXPECT_EQ(t.localPosition, c.end);
        ASSERT_EQ(calledAt.size(), 2u);  // once per pass, forwards or backwards
        EXPECT_NEAR(calledAt[0], 5.0f, 1e-3f);
        EXPECT_NEAR(calledAt[1], 5.0f, 1e-3f);
        EXPECT_EQ(endCalls, c.endCalls);
        EXPECT_FALSE(sequence->IsActive());
    }
}

// ---- lifetime ----------------------------------------------------------------------------------

TEST_F(TweenTest, KillAllWithCompleteEndsEveryTweenFirst) {
    GameObject* item = GameObject::Create("item");
    float x = 0, xWhenCompleted = -1;
    std::vector<std::string> log;
    TweenPtr fresh;
    TweenPtr move = TweenEngine::To([&] { return x; }, [&](float v) { x = v; }, 10.0f, 1.0f)->OnComplete([&] {
        xWhenCompleted = x;
        log.push_back("move");
    });
    DOLocalMove(item->transform, {3, 4, 0}, 1.0f);
    // Endless loops have to end too when all tweens are completed; the yoyo finishes on its start
    // value, which is why the scale is expected back at 1.
    DOScale(item->transform, 1.2f, 0.2f)->SetLoops(-1, LoopType::Yoyo);
    TweenEngine::DelayedCall(5.0f, [&] {
        log.push_back("delayed");
        // Created while KillAll is still working through the tweens. It isn't part of that round
        // and has to stay active afterwards.
        fresh = TweenEngine::DelayedCall(1.0f, [] {});
    });
    // Only about 0.17 s, so nothing is finished yet and the completions below come from KillAll.
    Frames(10);

    TweenEngine::KillAll(true);
    EXPECT_EQ(x, 10.0f);
    // The end value is written before the completion callback, so the callback already sees 10.
    EXPECT_EQ(xWhenCompleted, 10.0f);
    EXPECT_EQ(item->transform.localPosition, Vec3(3, 4, 0));
    EXPECT_EQ(item->transform.localScale, Vec3::One());
    EXPECT_EQ(log, (std::vector<std::string>{"move", "delayed"}));
    EXPECT_FALSE(move->IsActive());
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->IsActive());
    EXPECT_EQ(TweenEngine::TotalActive(), 1);
}

TEST_F(TweenTest, DelayedCallsDueInOneFrameFireInTheOrderTheyWereMade) {
    std::vector<std::string> log;
    // Returns a callback that adds its name to the log. It stores only the pointer to the name,
    // which is enough for string literals.
    auto note = [&log](const char* name) { return [&log, name] { log.push_back(name); }; };
    float x = 0;
    // Made in different frames, all due in frame 30; a tween's completion sits between them.
    TweenEngine::DelayedCall(0.5f, note("a"));
    TweenPtr killed = TweenEngine::DelayedCall(0.5f, note("killed"));
    Linear(x, 1, 0.5f)->SetUpdate(true)->OnComplete(note("tween"));
    TweenEngine::DelayedCall(0.5f, note("scaled"), false);  // scaled time runs at half speed below
    // After 0.1 s, the calls made below with 0.4 s become due in the same frame as those made
    // above with 0.5 s.
    Frames(6, 0.5f);
    TweenPtr c;
    TweenEngine::DelayedCall(0.4f, [&] {
        log.push_back("b");
        c->Kill();  // due in this same frame, after this one: it must not fire
        // Even without a delay, a call made during a step waits for the next one, so it appears
        // one frame after b.
        TweenEngine::DelayedCall(0, note("made by b"));
    });
    c = TweenEngine::DelayedCall(0.4f, note("c"));
    TweenPtr completed = TweenEngine::DelayedCall(0.4f, note("completed"));
    killed->Kill();
    Frames(23, 0.5f);
    // One frame before it is due. Complete fires the call at once, and the second Complete finds
    // nothing left to do.
    completed->Complete();
    completed->Complete();
    EXPECT_EQ(log, (std::vector<std::string>{"completed"}));
    Frames(1, 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"completed", "a", "tween", "b"}));
    Frames(1, 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"completed", "a", "tween", "b", "made by b"}));
    // That makes 59 frames at half speed, about 0.492 s of scaled time; two more bring it to 0.508
    // s and past the limit.
    Frames(28, 0.5f);
    EXPECT_EQ(log.size(), 5u) << "the scaled call waits for 0.5 s of scaled time";
    Frames(2, 0.5f);
    EXPECT_EQ(log.back(), "scaled");
    EXPECT_FALSE(killed->IsActive());
    EXPECT_FALSE(c->IsActive());
    EXPECT_EQ(TweenEngine::TotalActive(), 0);
}

// Handle-less calls made one after another for the same moment share a timer; what they do, and
// when, must not differ from separate delayed calls.
TEST_F(TweenTest, CallsWithoutAHandleFireAsSeparateDelayedCallsWould) {
    std::vector<std::string> logs[2];
    // Runs the same script with DelayedCall first and CallAfter second. The first log is checked
    // against a written list, and the second has to equal the first.
    for (int handleless = 0; handleless < 2; ++handleless) {
        std::vector<std::string>& log = logs[handleless];
        auto later = [&](float seconds, const char* name, bool realTime = true) {
            auto fn = [&log, name] { log.push_back(name); };
            if (handleless)
                TweenEngine::CallAfter(seconds, fn, realTime);
            else
                TweenEngine::DelayedCall(seconds, fn, realTime);
        };
        float x = 0;
        later(0.2f, "a1");
        later(0.2f, "a2");
        // A tween between calls for the same moment: the calls after it must not fire before its
        // completion, even if they could share a timer with a1 and a2.
        Linear(x, 1, 0.2f)->SetUpdate(true)->OnComplete([&log] { log.push_back("tween"); });
        later(0.2f, "b1");
        later(0.25f, "scaled", false);
        later(0.3f, "c1");
        later(0.3f, "c2");
        later(0.2f, "b2");
        Frames(6);
        later(0.1f, "d1");
        // Uses DelayedCall in both runs, so a call with a handle stands between d1 and e2 and must
        // keep its place there.
        TweenEngine::DelayedCall(0.1f, [&] {
            log.push_back("e1");
            later(0.1f, "made by e1");  // made while its moment fires: waits its own 0.1 s
        });
        later(0.1f, "e2");
        // Scaled time stood at 0.1 s and now runs at half speed, so the call due at 0.25 s needs
        // 18 more frames. It fires at 0.4 s of real time, after the c calls at 0.3 s.
        Frames(26, 0.5f);
        later(0.05f, "f1");
        later(0.05f, "f2");
        TweenEngine::KillAll();  // neither f fires
        Frames(10);
        // Delays in any order, one after another: each fires on its own step, and those one long
        // step reaches together fire in the order they were made.
        later(0.3f, "g1");
        later(0.1f, "g2");
        later(0.2f, "g3");
        later(0.1f, "g4");
        // In 0.15 s only g2 and g4 come due. The long step below then reaches g1 (0.3 s) and g3
        // (0.2 s) together, and g1 goes first because it was made first.
        Frames(9);
        TweenEngine::Step(0.5f, 0.5f);
        later(0.4f, "h1");
        later(0.0f, "h2");
        later(0.2f, "h3");
        // One step covers the three delays, so the order is h1, h2, h3, although h2 has no delay
        // at all.
        TweenEngine::Step(0.5f, 0.5f);
        later(0.5f, "k1");
        later(0.2f, "k2");
        later(0.3f, "k3");
        // After 0.25 s only k2 has fired, which leaves k1 and k3 waiting for the KillAll below.
        Frames(15);
        TweenEngine::KillAll(true);  // the waiting ones fire at once, in the order made
        Frames(40);
        // Empties the engine, so the second run starts without anything left over from the first.
        TweenEngine::Clear();
    }
    EXPECT_EQ(logs[0], (std::vector<std::string>{"a1", "a2", "tween", "b1", "b2", "d1", "e1", "e2", "c1", "c2",
                                                 "made by e1", "scaled", "g2", "g4", "g1", "g3", "h1", "h2", "h3",
                                                 "k2", "k1", "k3"}));
    EXPECT_EQ(logs[1], logs[0]);
}

TEST_F(TweenTest, ATweenWhoseTargetWasDestroyedDoesNothing) {
    // Counts value writes and callbacks, so that activity after the object's death shows up as a
    // number other than 0.
    struct Probe {
        int writes = 0;
        int callbacks = 0;
    };
    struct Case {
        const char* name;
        std::function<TweenPtr(GameObject&, Probe&)> make;
    };
    const Case cases[] = {
        {"shortcut", [](GameObject& o, Probe&) { return DOLocalMoveX(o.transform, 5, 1.0f); }},
        {"value with target",
         [](GameObject& o, Probe& p) {
             return TweenEngine::To([] { return 0.0f; }, [&p](float) { ++p.writes; }, 1.0f, 1.0f)->SetTarget(&o);
         }},
        {"delayed call", [](GameObject& o, Probe& p) {
             return TweenEngine::DelayedCall(0.5f, [&p] { ++p.callbacks; })->SetTarget(&o);
         }},
        {"sequence", [](GameObject& o, Probe& p) {
             // Its inner tween has no target; the target is set on the sequence alone and has to
             // stop the writes and callbacks inside it too.
             SequencePtr s = TweenEngine::NewSequence();
             s->Append(TweenEngine::To([] { return 0.0f; }, [&p](float) { ++p.writes; }, 1.0f, 1.0f))
                 ->AppendCallback([&p] { ++p.callbacks; });
             return s->SetTarget(&o);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* item = GameObject::Create("item");
        Probe probe;
        // Update, completion and kill callbacks are all counted, because none of them may run once
        // the target is gone.
        TweenPtr tween = c.make(*item, probe)->SetLoops(2)->OnUpdate([&] { ++probe.callbacks; });
        tween->OnComplete([&] { ++probe.callbacks; })->OnKill([&] { ++probe.callbacks; });
        Frames(5);
        Destroy(item);
        World::Get().FlushDestroyed();
        // Whatever ran while the object lived was allowed, so counting starts again here. The
        // probe is assigned in place, which keeps the references in the callbacks valid.
        probe = Probe{};
        // Two seconds cover both loops of the one-second tweens, so one that was still running
        // would reach its end. The KillAll after it checks that a forced completion stays silent
        // as well.
        Frames(120);
        TweenEngine::KillAll(true);
        EXPECT_EQ(probe.writes, 0);
        EXPECT_EQ(probe.callbacks, 0);
        EXPECT_FALSE(tween->IsActive());
    }
}

TEST_F(TweenTest, ASequenceGoesOnPastAStepWhoseObjectDied) {
    GameObject* doomed = GameObject::Create("doomed");
    GameObject* kept = GameObject::Create("kept");
    bool completed = false;
    // The sequence has no target of its own, so the loss of one step's object doesn't stop the
    // whole of it.
    SequencePtr sequence = TweenEngine::NewSequence();
    sequence->Append(DOLocalMoveX(doomed->transform, 5, 0.2f))->Append(DOLocalMoveX(kept->transform, 5, 0.2f));
    sequence->OnComplete([&] { completed = true; });
    // At 0.1 s the first step is halfway, so its object dies in the middle of a movement.
    Frames(6);
    Destroy(doomed);
    World::Get().FlushDestroyed();
    Frames(30);
    EXPECT_EQ(kept->transform.localPosition.x, 5.0f);
    EXPECT_TRUE(completed);
}

TEST_F(TweenTest, CallbacksMayKillCreateAndDestroyDuringAStep) {
    GameObject* item = GameObject::Create("item");
    float early = 0, a = 0, b = 0, d = 0;
    float bBefore = -1, earlyBefore = -1;
    int frame = 0, bKills = 0;
    bool aCompleted = false;
    // The order of creation matters: when the callback of tA runs, tEarly has already been stepped
    // in this frame and tB has not.
    TweenPtr tEarly = Linear(early, 1, 1);
    TweenPtr tA = Linear(a, 1, 1);
    TweenPtr tB = Linear(b, 1, 1)->OnKill([&] { ++bKills; });
    TweenPtr tC = DOLocalMoveX(item->transform, 5, 1);
    TweenPtr tD;
    // The callback keeps a plain pointer to its own tween instead of storing a second TweenPtr
    // inside it. It stays usable because tA lives until the end of the test.
    Tween* self = tA.get();
    tA->OnComplete([&] { aCompleted = true; })->OnUpdate([&, self] {
        if (++frame != 3) return;
        // Taken before the kills. If b is still the same after the frame, the killed tween was
        // skipped although its turn was yet to come.
        bBefore = b;
        earlyBefore = early;
        tB->Kill();
        tEarly->Kill();
        self->Kill();
        Destroy(item);  // deferred to the end of the frame: the move still runs this step
        tD = Linear(d, 1, 1);
    });
    Frames(3);
    EXPECT_EQ(b, bBefore);
    EXPECT_EQ(early, earlyBefore);
    EXPECT_EQ(bKills, 1);
    EXPECT_FALSE(tA->IsActive());
    EXPECT_FALSE(tB->IsActive());
    // The move was stepped in all three frames: 0.05 of the way under OutQuad is 1 - 0.95^2 =
    // 0.0975, so x is about 0.49.
    EXPECT_NEAR(item->transform.localPosition.x, 5 * Evaluate(Ease::OutQuad, 3 * DT), 1e-4f);
    EXPECT_EQ(d, 0.0f) << "a tween made during a step starts on the next one";
    World::Get().FlushDestroyed();

    // Kills the tween whose own update is running. It has made one step by then, so d is above 0,
    // and nothing is left for the remaining frames.
    tD->OnUpdate([] { TweenEngine::KillAll(); });
    Frames(30);
    EXPECT_GT(d, 0.0f);
    EXPECT_FALSE(aCompleted);
    EXPECT_FALSE(tC->IsActive());
    EXPECT_EQ(TweenEngine::TotalActive(), 0);
}

TEST_F(TweenTest, PauseAndKillByTarget) {
    GameObject* first = GameObject::Create("first");
    GameObject* second = GameObject::Create("second");
    TweenPtr one = DOLocalMoveX(first->transform, 10, 1)->SetEase(Ease::Linear);
    TweenPtr two = DOLocalMoveX(second->transform, 10, 1)->SetEase(Ease::Linear);
    Frames(6);
    // Stops only the tweens of this target: first stays at 1 after 0.1 s while second goes on to
    // 2.
    TweenEngine::Pause(first);
    EXPECT_FALSE(one->IsPlaying());
    Frames(6);
    EXPECT_NEAR(first->transform.localPosition.x, 1, 1e-4f);
    EXPECT_NEAR(second->transform.localPosition.x, 2, 1e-4f);
    TweenEngine::Play(first);
    // Comes after Play, so it stops the resumed tween as well, and neither object moves in the
    // next six frames.
    TweenEngine::PauseAll();
    Frames(6);
    EXPECT_NEAR(second->transform.localPosition.x, 2, 1e-4f);
    TweenEngine::PlayAll();
    Frames(6);
    EXPECT_NEAR(first->transform.localPosition.x, 2, 1e-4f);
    // Returns the number of tweens killed. With true the tween is completed first, so x jumps from
    // about 3 to its end of 10.
    EXPECT_EQ(TweenEngine::Kill(second, true), 1);
    EXPECT_EQ(second->transform.localPosition.x, 10.0f);
    EXPECT_FALSE(two->IsActive());
    EXPECT_TRUE(one->IsActive());
}

}  // namespace

// The per-frame shortcut a tween takes in mid-loop (no OnUpdate) must write exactly what the full
// step writes: the same tween with an OnUpdate takes the full step every frame.
TEST_F(TweenTest, TheMidLoopShortcutWritesExactlyWhatTheFullStepWrites) {
    struct Case {
        Ease ease;
        int loops;
        LoopType type;
        float delay, seconds;
    };
    // Covers delays, a duration of a single frame, finite and endless loops and an ease that
    // overshoots, so that starts, turns and ends fall at different places within the frames.
    const Case cases[] = {
        {Ease::OutQuad, 1, LoopType::Restart, 0, 0.5f},     {Ease::Linear, 1, LoopType::Restart, 0.1f, 1.0f / 60},
        {Ease::InQuad, 3, LoopType::Yoyo, 0.05f, 0.3f},    {Ease::OutCubic, 2, LoopType::Incremental, 0, 0.25f},
        {Ease::InOutSine, -1, LoopType::Yoyo, 0.2f, 0.4f}, {Ease::OutBack, 1, LoopType::Restart, 0.5f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        float fast = 0, full = 0;
        int completions[2] = {0, 0};
        auto make = [&](float& v, int& done) {
            return TweenEngine::To([&v] { return v; }, [&v](float x) { v = x; }, 3.0f, c.seconds)
                ->SetEase(c.ease)
                ->SetDelay(c.delay)
                ->SetLoops(c.loops, c.type)
                ->OnComplete([&done] { ++done; });
        };
        TweenPtr a = make(fast, completions[0]);
        // The empty OnUpdate does nothing itself; its presence is what sends this tween through
        // the full step.
        TweenPtr b = make(full, completions[1])->OnUpdate([] {});
        for (int f = 0; f < 150; ++f) {
            // Uneven frames, as a real clock gives, so boundaries fall between and on frames.
            TweenEngine::Step(f % 7 == 3 ? DT * 2.5f : DT, DT);
            // Compared without a tolerance after each frame, so a different order of float
            // operations in the two paths would already show. ASSERT stops at the first frame that
            // differs.
            ASSERT_EQ(fast, full) << "frame " << f;
            ASSERT_EQ(a->IsActive(), b->IsActive()) << "frame " << f;
            ASSERT_EQ(a->Elapsed(), b->Elapsed()) << "frame " << f;
        }
        EXPECT_EQ(completions[0], completions[1]);
        // The endless case is still active here and refers to fast and full, so it must be removed
        // before these go out of scope.
        TweenEngine::Clear();
    }
    // A delayed call starts without the full step as well; it must fire in the same frame.
    int fired[2] = {0, 0};
    TweenPtr plain = TweenEngine::DelayedCall(0.3f, [&fired] { ++fired[0]; });
    TweenPtr full = TweenEngine::DelayedCall(0.3f, [&fired] { ++fired[1]; })->OnUpdate([] {});
    for (int f = 0; f < 40; ++f) {
        // Delayed calls count real time by default, so here the second argument is the uneven one,
        // three frames long in each fifth step.
        TweenEngine::Step(DT, f % 5 == 2 ? DT * 3 : DT);
        ASSERT_EQ(fired[0], fired[1]) << "frame " << f;
        ASSERT_EQ(plain->Elapsed(), full->Elapsed()) << "frame " << f;
    }
    // The loop has shown both counters to be equal, so checking one of them proves that each call
    // fired exactly once.
    EXPECT_EQ(fired[0], 1);
}
