// The timed mode: the clock's ticks and sounds, time bonuses counting down, flying to the clock
// and expiring, pauses, and the end by time.
#include "scene/ItemsTestSupport.h"

#include "support/LogCapture.h"

#include "ads/AdNetController.h"
#include "items/PoolAddTime.h"
#include "items/TimeAdd.h"
#include "items/TimeCount.h"
#include "platform/ads/AdScreen.h"
#include "platform/render/Renderer.h"
#include "presentation/MyResources.h"

namespace {

// BonusAt takes the last entry as the newest bonus, so it relies on this list keeping the order of
// creation.
std::vector<TimeAdd*> Bonuses() { return Live(PoolAddTime::instance->listAddTime); }

class TimedTest : public ItemsGame {
protected:
    void SetUp() override { Open(9); }
    TimeCount& clock() { return *TimeCount::instance; }
    // The cast drops any fraction, so the tests compare whole seconds.
    int Seconds() { return static_cast<int>(clock().countTimeLeft); }
    /// A bonus worth `seconds` on a jewel at (i, j).
    TimeAdd* BonusAt(int i, int j, int seconds) {
        // A jewel is added only if the cell is empty, so a bonus can also be put on a cell that a
        // filled row already occupies.
        if (!board().IsActiveCell(i, j)) Jewel(i, j);
        board().CreateAddTime(i, j, seconds);
        return Bonuses().back();
    }
};

TEST_F(TimedTest, ANewGameShows120AndAFullBarAndTheFirstTickComesTwoSecondsLater) {
    // The clock started with the deal, 0.6 s ago.
    EXPECT_TRUE(clock().frame->activeSelf());
    EXPECT_EQ(clock().txtTime->text, "120");
    EXPECT_NEAR(clock().sprRender->size.x, TimeCount::BAR_WIDTH, 1e-5);
    EXPECT_NEAR(clock().sprRender->size.y, TimeCount::BAR_HEIGHT, 1e-5);
    // With the 0.6 s already gone this makes 1.9 s, just before the first tick. The next 0.15 s
    // reaches 2.05 s and one tick, and a further second brings the next.
    t->Advance(1.3);
    EXPECT_EQ(Seconds(), 120);
    t->Advance(0.15);
    EXPECT_EQ(Seconds(), 119);
    EXPECT_EQ(clock().txtTime->text, "119");
    // The bar is proportional to the time left out of 120 s, so one tick takes off a 120th of its
    // width.
    EXPECT_NEAR(clock().sprRender->size.x, TimeCount::BAR_WIDTH * 119 / 120, 1e-4);
    EXPECT_EQ(Heard("ReliveCountdown"), 1);
    t->Advance(1.0);
    EXPECT_EQ(Seconds(), 118) << "then one second a second";
}

TEST_F(TimedTest, TicksSoundAsTheyCountDownAndTheGameEndsOneTickAfterZeroWithoutAnOffer) {
    // A loaded video and a score are put in place first, so that the missing revive offer at the
    // end is due to the time running out and not to a lack of anything to offer.
    WaitForVideo();
    ASSERT_TRUE(AdNetController::instance->isLoadedVideolAdNet);
    manager().SetScore(40);
    clock().SetActive(true, 12);
    Forget();
    // Stops half a second before the first tick. Every later step of one tick then ends halfway
    // between two ticks, where small frame errors cannot shift a tick into the wrong step.
    t->Advance(TimeCount::FIRST_TICK - 0.5);
    // Seconds shown after each tick, and the sound it plays ("" for none).
    const std::vector<std::pair<int, const char*>> ticks = {
        {11, "ReliveCountdown"}, {10, "Countdown"}, {9, ""}, {8, ""}, {7, ""}, {6, "Countdown"},
        {5, ""},  {4, ""},       {3, ""},           {2, "Countdown"}, {1, ""}, {0, ""}};
    for (const auto& [shown, sound] : ticks) {
        t->Advance(TimeCount::TICK);
        EXPECT_EQ(Seconds(), shown);
        // The two sounds are added up first, so a tick that plays both or the wrong one fails. The
        // check inside the condition then tells which one it was.
        const int ticked = Heard("ReliveCountdown") + Heard("Countdown");
        EXPECT_EQ(ticked, std::string(sound).empty() ? 0 : 1) << "at " << shown << " s";
        if (!std::string(sound).empty()) {
            EXPECT_EQ(Heard(sound), 1) << "at " << shown << " s";
        }
        // Clears the sounds heard, so that each step counts those of its own tick only.
        Forget();
        EXPECT_FALSE(manager().spriteEnd->gameObject().activeSelf()) << "still playing at " << shown << " s";
    }
    // The tick after the one that showed 0: the player keeps the whole last second before the
    // banner appears.
    t->Advance(TimeCount::TICK);
    EXPECT_TRUE(manager().spriteEnd->gameObject().activeSelf());
    EXPECT_EQ(manager().spriteEnd->sprite, MyResources::instance->endsName[1]) << "the time-up banner";
    EXPECT_TRUE(Data::isPauseGame);
    EXPECT_EQ(Heard("over"), 0);
    t->Advance(Manager::ITEM_END_DELAY + 0.05);
    EXPECT_EQ(Heard("over"), 1);
    t->Advance(3.0);
    EXPECT_EQ(Data::idPopup, 2) << "the game-over screen, never the revive offer";
    // Sounds were last cleared after the tick to 0, so this covers the ending tick and everything
    // after it.
    EXPECT_EQ(Heard("ReliveCountdown") + Heard("Countdown"), 0) << "the clock has stopped for good";
    EXPECT_EQ(Heard("over"), 1);
}

TEST_F(TimedTest, BonusesThatRunOutOnTheSameTickVanishAndTheOnesAfterThemStillCount) {
    clock().SetActive(true, 60);
    // Two bonuses of one second expire on the same tick, with a longer one after them in the list.
    // Removing entries while stepping through the list could skip a neighbour, and the third one
    // going from 3 to 2 shows that it was still counted.
    BonusAt(1, 1, 1);
    BonusAt(2, 2, 1);
    TimeAdd* third = BonusAt(5, 5, 3);
    EXPECT_NEAR(At(1, 1).sprFront->color.a, 200.0f / 255, 1e-3) << "a bonus dims its jewel";
    Forget();
    t->Advance(TimeCount::FIRST_TICK + 0.05);
    EXPECT_EQ(Bonuses().size(), 1u);
    EXPECT_EQ(Heard("appear"), 2);
    EXPECT_EQ(third->Count, 2);
    EXPECT_EQ(third->txtCount->text, "2");
    for (auto [i, j] : {std::pair{1, 1}, std::pair{2, 2}}) {
        EXPECT_EQ(At(i, j).Status(), Cell::JEWEL) << "an ordinary occupied cell again";
        EXPECT_NEAR(At(i, j).sprFront->color.a, 1.0f, 1e-5);
    }
    EXPECT_EQ(Seconds(), 59) << "expired bonuses add nothing";
}

struct CollectCase {
    const char* name;
    int before, bonus, after;
};
// GoogleTest finds this by its name and signature and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const CollectCase& c, std::ostream* os) { *os << c.name; }

// TimedTest is already a test fixture, so the parameter comes in through WithParamInterface and
// not through TestWithParam, which would add a second Test base.
class TimedCollect : public TimedTest, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(TimedCollect, AClearedBonusFliesToTheClockWhichGainsItsSecondsWhenTheLabelHasRisen) {
    const CollectCase c = GetParam();
    clock().SetActive(true, static_cast<float>(c.before));
    clock().PauseTime(true);  // the flight outlasts the first tick
    // The row lacks only column 0, so the single piece placed there completes it and clears the
    // bonus in column 5.
    Row(3, {0});
    TimeAdd* bonus = BonusAt(3, 5, c.bonus);
    // Tells whether the bonus still exists. The raw pointer must not be used once the flight has
    // ended and the object is gone.
    Ref<TimeAdd> ref(bonus);
    Forget();
    PlaceSingle(3, 0);
    EXPECT_TRUE(bonus->IsEat) << "frozen at once";
    t->Advance(0.5 + 0.5 + 0.2);  // ripple moment at 0.5 s, the bounce up, the pause
    ASSERT_TRUE(ref.IsAlive()) << "on its way";
    // Steps frame by frame for at most 2 s and stops as soon as the bonus is gone. One long step
    // could run past the label's rise, and the check that the time is not yet added would fail.
    for (int frame = 0; frame < 120 && ref.IsAlive(); ++frame) t->Advance(1.0 / 60);  // the flight
    EXPECT_FALSE(ref.IsAlive()) << "arrived";
    EXPECT_EQ(Heard("appear"), 1);
    GameObject* label = nullptr;
    for (const auto& child : clock().frame->children())
        if (child->name == "addTime" && !child->isDestroying()) label = child.get();
    ASSERT_NE(label, nullptr) << "the gained-seconds label";
    EXPECT_EQ(label->GetComponent<TextMesh>()->text, std::to_string(c.bonus));
    EXPECT_EQ(Seconds(), c.before) << "added when the label has risen";
    t->Advance(0.6);
    EXPECT_EQ(Seconds(), c.after);
    EXPECT_LE(clock().BarWidth(), TimeCount::BAR_WIDTH);
    EXPECT_NEAR(clock().sprRender->size.x, TimeCount::BAR_WIDTH * static_cast<float>(c.after) / 120, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Timed, TimedCollect,
                         ::testing::Values(CollectCase{"Adds", 100, 7, 107}, CollectCase{"CappedAt120", 115, 7, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimedTest, ABonusClearedWithoutARippleVanishesAndAddsNoTime) {
    clock().SetActive(true, 50);
    clock().PauseTime(true);
    Ref<TimeAdd> bonus(BonusAt(4, 4, 8));
    Forget();
    board().EatCells(4, 4);  // a flying rocket passing over it
    t->Advance(1.0 / 60);
    EXPECT_FALSE(bonus.IsAlive());
    EXPECT_EQ(Heard("appear"), 1);
    // The clock is paused, so no tick can hide a gain: 50 after 3 s means that nothing was added.
    t->Advance(3.0);
    EXPECT_EQ(Seconds(), 50);
}

TEST_F(TimedTest, APauseHoldsTheClockAndAResumeWaitsTwoSecondsWithOneTimerOnly) {
    clock().SetActive(true, 90);
    clock().PauseTime(true);
    t->Advance(5.0);
    EXPECT_EQ(Seconds(), 90);
    EXPECT_FALSE(clock().IsRunning());
    clock().PauseTime(false);
    clock().PauseTime(false);  // already running: nothing changes
    t->Advance(1.9);
    EXPECT_EQ(Seconds(), 90);
    // 1.9 + 3.15 = 5.05 s after the resume, so four ticks take 90 to 86. A second timer started by
    // the repeated resume would double them and give 82.
    t->Advance(3.15);
    EXPECT_EQ(Seconds(), 86) << "ticks at 2, 3, 4 and 5 s after the resume, one each";
}

TEST_F(TimedTest, TheClockStandsStillThroughTheReviveOfferAndTheVideoAndRunsAfterTheRevive) {
    WaitForVideo();
    ASSERT_TRUE(AdNetController::instance->isLoadedVideolAdNet);
    manager().SetScore(20);
    // Filling every row leaves no room for a piece, so the check that follows finds the game at
    // its end.
    for (int i = 0; i < Data::MATRIX_N; ++i) Row(i);
    manager().CheckAbilitiContinue();
    ASSERT_EQ(Data::idPopup, 7) << "the revive offer";
    const int held = Seconds();
    t->Advance(4.0);
    EXPECT_EQ(Seconds(), held);
    Press("SaveMeOK");
    AdScreen* video = AdNetController::instance->rewardBasedVideo->Screen();
    ASSERT_NE(video, nullptr);
    t->Advance(video->SecondsLeft() + 0.5);
    EXPECT_EQ(Seconds(), held) << "still through the video";
    Press("AdClose");
    // Ends 0.1 s before the first tick is due, counted from the reward and not from the close. The
    // next 0.2 s crosses it, so a clock started too early or too late fails one of the two checks.
    t->Advance(0.3 + TimeCount::FIRST_TICK - 0.1);  // the reward arrives 0.3 s after the close
    EXPECT_EQ(Seconds(), held);
    t->Advance(0.2);
    EXPECT_EQ(Seconds(), held - 1) << "the revive starts it again";
}

TEST_F(TimedTest, AGameLeftInItsLastSecondResumesAtZeroAndEndsByTimeAtTheNextTick) {
    clock().SetActive(true, 1);
    t->Advance(TimeCount::FIRST_TICK + 0.1);
    ASSERT_EQ(Seconds(), 0);
    ASSERT_FALSE(manager().spriteEnd->gameObject().activeSelf()) << "the ending tick is a second away";
    // Pausing the app is what writes the saved game, which is read back on the next line and used
    // to open a new run.
    t->game().SetPaused(true);  // the player leaves now
    const std::string saved = Utilities::PlayerPrefs::GetString(Data::KEY_GAME_DATA).value_or("");
    ASSERT_FALSE(saved.empty());
    LogCapture log(LogCapture::Keep::WarningsAndErrors);
    Open(9, saved);
    // A saved 0 is a real value and must not be taken for missing seconds, which would give the
    // player a fresh 120.
    EXPECT_EQ(Seconds(), 0);
    EXPECT_EQ(clock().txtTime->text, "0");
    EXPECT_FALSE(log.Contains(Log::Level::Warning, "resuming at 120 s"));
    // Open returns 0.6 s after the clock has started, so this stops at 1.9 s, and the next 0.2 s
    // passes the tick at 2 s.
    t->Advance(TimeCount::FIRST_TICK - 0.6 - 0.1);
    EXPECT_FALSE(manager().spriteEnd->gameObject().activeSelf());
    t->Advance(0.2);
    EXPECT_TRUE(manager().spriteEnd->gameObject().activeSelf()) << "time's up at the first tick";
    EXPECT_EQ(manager().spriteEnd->sprite, MyResources::instance->endsName[1]);
}

TEST_F(TimedTest, OnlyASavedGameWithoutTheClocksSecondsResumesAt120) {
    LogCapture log(LogCapture::Keep::WarningsAndErrors);
    // A saved game with a score, one cell and one piece but nothing for the clock, which makes it
    // fall back to 120 and log the warning.
    Open(9, R"({"score": 40, "cells": [{"i": 0, "j": 0, "idSprite": 1, "status": 1}],
                "blocks": [{"id": 0, "idPosInBot": 0, "idTypeJewel": 2}]})");
    EXPECT_EQ(Seconds(), 120);
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "resuming at 120 s"));
}

TEST_F(TimedTest, ABonusArrivingDuringTheTimeUpBannerShowsOnTheClockAndTheEndGoesAhead) {
    Row(3, {0});
    Ref<TimeAdd> bonus(BonusAt(3, 5, 7));
    PlaceSingle(3, 0);
    // Must follow the placement, so that the bonus is already due to fly when the clock is set to
    // 0. The next tick, 2 s later, then ends the game while the seconds are still on their way.
    clock().SetActive(true, 0);  // out of time as the row clears: time's up at the first tick
    // The bonus flies while the clock runs out; the banner comes at the tick after 0.
    for (int frame = 0; frame < 6 * 60 && clock().txtTime->text != "7"; ++frame) t->Advance(1.0 / 60);
    // The banner must be up and the game-over screen, id 2, not yet open. Otherwise the bonus
    // arrived outside the window this test is about.
    const bool bannerBefore = manager().spriteEnd->gameObject().activeSelf() && Data::idPopup != 2;
    ASSERT_TRUE(bannerBefore) << "the label rose during the banner";
    EXPECT_EQ(Seconds(), 7);
    EXPECT_EQ(clock().txtTime->text, "7") << "the gained seconds are shown";
    Forget();
    t->Advance(Manager::ITEM_END_DELAY + 3.0);
    // The clock is above zero again, yet the end already begun is neither cancelled nor started
    // twice.
    EXPECT_EQ(Heard("over"), 1) << "the end went ahead";
    EXPECT_EQ(Data::idPopup, 2);
    EXPECT_EQ(Seconds(), 7);
}

}  // namespace
