// The board's effects in a headless game: the score pop-up and its praise banner, the break
// effect of a cleared cell, and the light sweep over the jewels.
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "scene/BoardWorldTest.h"

#include "items/BurstEffect.h"
#include "items/FlashLight.h"
#include "items/Pools.h"
#include "items/ScoreAndEffect.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderTweens.h"
#include "platform/time/Shortcuts.h"
#include "platform/time/TweenEngine.h"

namespace {

// Builds a mode 8 board on a manual clock, calls the score pop-up, the break effect and the light
// sweep directly, and checks their positions, visibility and end values. The timed tests step the
// clock to just before and just after the moment of a change, so an effect that is early or late
// fails. SetUp makes a new game and scene for each test, which keeps labels, pooled bursts and
// sweep times from carrying over.
class EffectsWorld : public BoardWorldTest {
protected:
    // The base runs first because it creates the game whose clock LoadBuilt steps while it waits
    // for the grid.
    void SetUp() override {
        BoardWorldTest::SetUp();
        LoadBuilt(8);
    }
    // Labels are indexed by the second argument of SetActive, the colour, so two pop-ups of one
    // colour share a label.
    static GameObject& Label(int id) { return *ScoreAndEffect::instance->scores[static_cast<size_t>(id)]; }
    static GameObject& Praise() { return *ScoreAndEffect::instance->effect; }
};

// A clear of `row` lines at x: where the label and the banner show, and when they grow and hide.
struct PopUpCase {
    const char* name;
    int row;
    float x;
    // labelDy is added to the height passed in: one line at y 1.0 puts the label at 1.1, two or
    // more leave it at 1.0 under the banner at 1.6.
    float labelX, labelDy;
    std::optional<float> praiseX;  ///< No banner for one line.
    const char* praiseSprite;
    double grows, hides;  ///< Seconds after the call at which the label starts growing and hides.
};

class EffectsPopUp : public EffectsWorld, public ::testing::WithParamInterface<PopUpCase> {};

// Two lines at x 3.0 show the clamp: label and banner both land at 2.52. One line at the same x
// stays at 3.0 and has no banner.
TEST_P(EffectsPopUp, LabelAndBannerAreClampedAndTimed) {
    const PopUpCase c = GetParam();
    const Vec3 po{c.x, 1.0f, -3};
    ScoreAndEffect::instance->SetActive(c.row, 0, po, 72);
    GameObject& label = Label(0);
    EXPECT_EQ(ScoreAndEffect::instance->txtScores[0]->text, "72");
    EXPECT_TRUE(label.activeSelf());
    const Vec3 at = label.transform.position();
    EXPECT_NEAR(at.x, c.labelX, 1e-5);
    EXPECT_NEAR(at.y, 1.0f + c.labelDy, 1e-5);
    EXPECT_NEAR(at.z, -3, 1e-5);
    EXPECT_EQ(Praise().activeSelf(), c.praiseX.has_value());
    if (c.praiseX) {
        EXPECT_NEAR(Praise().transform.position().x, *c.praiseX, 1e-5);
        EXPECT_NEAR(Praise().transform.position().y, 1.6f, 1e-5);
        EXPECT_EQ(ScoreAndEffect::instance->sprEffect->sprite, Sprites::Get(c.praiseSprite));
    }

    // The case times count from the SetActive call, while Advance takes a step length. The helper
    // keeps the time reached and passes on the difference, so its targets must increase: 0.35,
    // 0.5, 1.15, 1.25, 1.55 and 1.65 for a case with a banner.
    double now = 0;
    auto to = [&](double t) {
        Advance(t - now);
        now = t;
    };
    // A single line starts growing at 0, so there is no earlier moment to look at and the step
    // would be negative.
    if (c.grows > 0) {
        to(c.grows - 0.05);
        EXPECT_EQ(label.transform.localScale.x, 0.0f) << "waits for the banner";
    }
    to(c.grows + 0.1);
    EXPECT_GT(label.transform.localScale.x, 0.0f) << "growing";
    if (c.praiseX) {
        to(1.15);
        EXPECT_TRUE(Praise().activeSelf());
        to(1.25);
        EXPECT_FALSE(Praise().activeSelf()) << "the banner hides after 1.2 s";
        EXPECT_EQ(Praise().transform.localScale.x, 0.0f);
    }
    to(c.hides - 0.05);
    EXPECT_TRUE(label.activeSelf());
    to(c.hides + 0.05);
    EXPECT_FALSE(label.activeSelf());
    EXPECT_EQ(label.transform.localScale.x, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, EffectsPopUp,
    ::testing::Values(PopUpCase{"OneLineNotClamped", 1, 3.0f, 3.0f, 0.1f, std::nullopt, "", 0, 1.2},
                      PopUpCase{"TwoLinesRight", 2, 3.0f, 2.52f, 0, 2.52f, "praise_good", 0.4, 1.6},
                      PopUpCase{"ThreeLinesLeft", 3, -3.0f, -2.4f, 0, -2.4f, "praise_great", 0.4, 1.6},
                      PopUpCase{"FourLinesLeft", 4, -2.0f, -1.9f, 0, -1.9f, "praise_amazing", 0.4, 1.6},
                      PopUpCase{"FiveLinesInside", 5, 1.0f, 1.0f, 0, 1.0f, "praise_excellent", 0.4, 1.6}),
    [](const auto& info) { return std::string(info.param.name); });

// The first argument is not the line count itself: 0 gives the 2.52 that two lines get in the
// pop-up cases, 1 the 2.4 of three lines, and 7 still the 1.9 of four. The last check shows that a
// position inside the limit comes back unchanged.
TEST_F(EffectsWorld, PosXLimitByLineCount) {
    EXPECT_EQ(ScoreAndEffect::PosXLimit(0, -9), -2.52f);
    EXPECT_EQ(ScoreAndEffect::PosXLimit(1, 2.41f), 2.4f);
    EXPECT_EQ(ScoreAndEffect::PosXLimit(7, 2.0f), 1.9f);
    EXPECT_EQ(ScoreAndEffect::PosXLimit(2, 0.5f), 0.5f);
}

TEST_F(EffectsWorld, SameColourAgainReusesTheLabelAndTheEarlierHideStillRuns) {
    ScoreAndEffect::instance->SetActive(1, 3, {0, 0, -3}, 72);
    Advance(0.8);
    ScoreAndEffect::instance->SetActive(1, 3, {1, 2, -3}, 216);
    EXPECT_EQ(ScoreAndEffect::instance->txtScores[3]->text, "216");
    EXPECT_NEAR(Label(3).transform.position().x, 1.0f, 1e-5);
    // This is 1.3 s after the first call but 0.5 s after the second, whose own hide would come at
    // 2.0 s.
    Advance(0.5);
    EXPECT_FALSE(Label(3).activeSelf()) << "hidden by the first pop-up's call at 1.2 s";
}

TEST_F(EffectsWorld, BreakEffectBurstsAfterTheRippleDelayInFrontOfTheBoard) {
    Cells::instance->SetActiveCell(true, 5, 1, 2, 6);
    At(2, 6).EatEffect(5, -3, 2, 6, false);
    GameObject& pool = Pools::instance->gameObject();
    Advance(0.25);
    EXPECT_TRUE(pool.children().empty()) << "waits 0.3 s";
    Advance(0.1);
    ASSERT_EQ(pool.children().size(), 1u);
    const GameObject& burst = *pool.children()[0];
    EXPECT_EQ(burst.name, "5");
    const Vec3 cell = Data::MatrixToPos(2, 6);
    EXPECT_EQ(burst.transform.position(), (Vec3{cell.x, cell.y, -4}));
    // The clock reaches 1.75 s here and 1.95 s after the next step, on either side of the end at
    // 1.8 s: the 0.3 s wait plus 1.5 s of life.
    Advance(1.4);
    EXPECT_FALSE(pool.children().empty());
    Advance(0.2);
    EXPECT_TRUE(pool.children().empty()) << "gone 1.5 s after it started";
}

/// Runs `fn` once, from its first Update (where a drop handled in an Update makes its bursts).
struct OnFirstUpdate : Component {
    std::function<void()> fn;
    void Update() override {
        // The exchange empties fn before the call, so later Updates find nothing to run and one
        // burst is made.
        if (auto f = std::exchange(fn, nullptr)) f();
    }
};

TEST_F(EffectsWorld, BreakEffectMovesAsTweensMadeWithItWouldAndEndsAtItsEndValues) {
    // A burst can be born inside the tween step or in an Update, and the frame of its birth must
    // count for it as it does for a tween made there. Both places are tried, since a clock that is
    // a frame off in one could still agree in the other.
    for (const bool inTweenStep : {false, true}) {
        SCOPED_TRACE(inTweenStep ? "made by a delayed call" : "made in an Update");
        BurstEffect* fx = nullptr;
        GameObject* reference = nullptr;
        SpriteRenderer* referenceFace = nullptr;
        // Beside the burst, tweens of its glow's growth and its pieces' fade, made at the same moment.
        auto make = [&] {
            fx = Pools::instance->GetObjectForType("2")->GetComponent<BurstEffect>();
            reference = GameObject::Create("reference");
            reference->transform.localScale = Vec3::One() * fx->glowFrom;
            DOScale(reference->transform, fx->glowTo, fx->glowSeconds);
            referenceFace = reference->AddComponent<SpriteRenderer>();
            // The fade waits 40% of the piece time and runs for the other 60%, so it ends exactly
            // at pieceSeconds.
            DOFade(referenceFace, 0, fx->pieceSeconds * 0.6f)->SetDelay(fx->pieceSeconds * 0.4f);
        };
        if (inTweenStep)
            TweenEngine::DelayedCall(0.05f, make);
        else
            GameObject::Create("maker")->AddComponent<OnFirstUpdate>()->fn = make;
        int compared = 0;
        // 45 frames last 0.75 s. The delayed call uses up about the first three, which leaves more
        // than the 35 comparisons required below.
        for (int frame = 0; frame < 45; ++frame) {
            Advance(FRAME);
            if (!fx) continue;
            ASSERT_EQ(fx->gameObject().children().size(), 0u) << "one object draws every part";
            // Exact equality is meant: the burst must use the same easing and the same elapsed
            // time as the tween, frame by frame.
            EXPECT_EQ(fx->parts[0].localScale.x, reference->transform.localScale.x) << "frame " << frame;
            EXPECT_EQ(fx->parts[1].color.a, referenceFace->color.a) << "frame " << frame;
            ++compared;
        }
        // Without this count the loop would also pass if the burst had never been made.
        ASSERT_GT(compared, 35);
        EXPECT_TRUE(fx->Finished());
        EXPECT_EQ(fx->parts[0].localScale.x, fx->glowTo);
        EXPECT_EQ(fx->parts[0].color.a, 0);
        // The order of parts is fixed: index 0 is the glow, 1 to pieceCount are the pieces, and
        // the spark is last.
        ASSERT_EQ(fx->parts.size(), static_cast<size_t>(fx->pieceCount) + 2) << "glow, pieces, spark";
        for (int k = 1; k <= fx->pieceCount; ++k) {
            const SpritePartsRenderer::Part& piece = fx->parts[static_cast<size_t>(k)];
            EXPECT_EQ(piece.localScale.x, 0.5f);
            EXPECT_EQ(piece.color.a, 0);
            // Pieces fly different distances, so the length of the offset is checked against a
            // range, 0.75 to 1.15 times reach, with a little room for rounding.
            const float flown = std::hypot(piece.localPosition.x, piece.localPosition.y);
            EXPECT_GE(flown, fx->reach * 0.75f - 1e-5f);
            EXPECT_LE(flown, fx->reach * 1.15f + 1e-5f);
        }
        EXPECT_EQ(fx->parts.back().localScale.x, fx->sparkTo);
        EXPECT_EQ(fx->parts.back().color.a, 0);
    }
    // Made and destroyed in one step, so it is gone before its clock would start: the start finds
    // nothing to run on (ASan would report a freed burst).
    TweenEngine::DelayedCall(0.02f, [] { Destroy(Pools::instance->GetObjectForType("4")); });
    Advance(FRAME * 4);
}

TEST_F(EffectsWorld, LightSweepsOverOccupiedCellsOnlyEveryFifteenSeconds) {
    Cells& board = *Cells::instance;
    board.SetActiveCell(true, 0, 1, 3, 3);
    GameObject* light = SceneManager::GetActiveScene().Find("FlashLight");
    ASSERT_NE(light, nullptr);
    FlashLight* sweep = light->GetComponent<FlashLight>();
    ASSERT_NE(sweep, nullptr);
    auto masked = [&](int i, int j) { return At(i, j).spriteMask->enabled(); };

    EXPECT_FALSE(masked(3, 3));
    // LoadBuilt has already used about BUILD_DELAY of the scene's time, so subtracting it stops
    // the clock near 4.1 s from the start.
    Advance(4.1 - Cells::BUILD_DELAY);  // the first sweep, 4 s after the start, has begun
    EXPECT_TRUE(masked(3, 3));
    EXPECT_FALSE(masked(4, 4)) << "empty cells get no mask";
    // Filled while the first sweep is under way, so the second has to look at the board afresh to
    // mask this cell.
    board.SetActiveCell(true, 1, 1, 4, 4);
    Advance(4.1);
    EXPECT_FALSE(masked(3, 3)) << "all masks off once the light has crossed";
    EXPECT_EQ(sweep->transform().position(), FlashLight::REST_POINT);
    // The two waits add up to 15 s, which puts the clock as far into the second sweep as the first
    // check was into the first.
    Advance(15.0 - 4.1);
    EXPECT_TRUE(masked(3, 3) && masked(4, 4)) << "the next sweep, 15 s after the first";
}

}  // namespace
