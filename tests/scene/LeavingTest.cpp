// Leaving a game: a loss decided by a banner stays lost whenever the player leaves, and every
// way of abandoning a game keeps the best score the header has shown.
#include "scene/ItemsTestSupport.h"

#include <functional>

#include "items/TimeCount.h"
#include "platform/render/Renderer.h"
#include "screens/GamePlayUI.h"

namespace {

/// A game on score 40: a jewel on (0, 0), the item cell (2, 3) as given, one square waiting.
std::string Snapshot(float countTimeLeft, int status, int count) {
    return R"({"score": 40, "countStep": 0, "countTimeLeft": )" + std::to_string(countTimeLeft) +
           R"(, "cells": [{"i": 0, "j": 0, "idSprite": 1, "status": 1, "count": 0, "addTime": 0},
                          {"i": 2, "j": 3, "idSprite": 4, "status": )" +
           std::to_string(status) + R"(, "count": )" + std::to_string(count) + R"(, "addTime": 0}],
              "blocks": [{"id": 0, "idPosInBot": 0, "idTypeJewel": 2}]})";
}

std::string SavedGame() { return Utilities::PlayerPrefs::GetString(Data::KEY_GAME_DATA).value_or(""); }
int StoredBest() { return Utilities::PlayerPrefs::GetInt(Data::KEY_BEST_SCORE, 0); }

struct BannerCase {
    const char* name;
    int mode;
    std::string snapshot;
    /// Plays on until the loss is decided and its banner shows.
    std::function<void(ItemsGame&)> lose;
};
void PrintTo(const BannerCase& c, std::ostream* os) { *os << c.name; }

class LeavingDuringTheBanner : public ItemsGame, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(LeavingDuringTheBanner, DropsTheSavedGameSoTheLossStands) {
    const BannerCase& c = GetParam();
    Open(c.mode, c.snapshot);
    ASSERT_EQ(manager().score, 40);
    c.lose(*this);
    ASSERT_TRUE(manager().spriteEnd->gameObject().activeSelf()) << "the banner shows";
    ASSERT_NE(Data::idPopup, 2) << "the end itself has not run yet";
    t->game().GoToBackgroundForExit();  // the player quits inside the banner's second
    EXPECT_EQ(SavedGame(), "") << "nothing to resume";
    EXPECT_EQ(StoredBest(), manager().score);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LeavingDuringTheBanner,
    ::testing::Values(
        // Resumed with 0 s: time's up at the first tick.
        BannerCase{"TimesUp", 9, Snapshot(0, Cell::JEWEL, 0),
                   [](ItemsGame& g) { g.t->Advance(TimeCount::FIRST_TICK - 0.6 + 0.1); }},
        // A bomb on its last count: one more placement sets it off.
        BannerCase{"BombExploded", 11, Snapshot(0, Cell::BOMB, 1),
                   [](ItemsGame& g) {
                       g.PlaceSingle(6, 6);
                       g.t->Advance(0.2);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

struct AbandonCase {
    const char* name;
    /// Leaves the game as the player would.
    std::function<void(TestGame&)> leave;
};
void PrintTo(const AbandonCase& c, std::ostream* os) { *os << c.name; }

class Abandoning : public ItemsGame, public ::testing::WithParamInterface<AbandonCase> {};

TEST_P(Abandoning, KeepsTheBestTheHeaderShowed) {
    Open(8);
    ASSERT_EQ(StoredBest(), 0);
    Row(3, {0});
    PlaceSingle(3, 0);  // completes the row: a first best
    t->Advance(GamePlayUI::COUNT_SECONDS + 0.1);
    const int best = manager().score;
    ASSERT_GT(best, 0);
    ASSERT_EQ(GamePlayUI::instance->txtBest->text, std::to_string(best)) << "the header shows the new best";
    GetParam().leave(*t);
    EXPECT_EQ(StoredBest(), best);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Abandoning,
    ::testing::Values(AbandonCase{"Reset",
                                  [](TestGame& t) {
                                      ASSERT_TRUE(t.Press("ButtonSetting"));
                                      ASSERT_TRUE(t.Press("ReSetButton"));
                                      t.Advance(1.5);
                                      EXPECT_EQ(GamePlayUI::instance->txtBest->text, std::to_string(StoredBest()));
                                  }},
                      AbandonCase{"Home",
                                  [](TestGame& t) {
                                      ASSERT_TRUE(t.Press("ButtonSetting"));
                                      ASSERT_TRUE(t.Press("HomeButton"));
                                      t.Advance(1.5);
                                  }},
                      AbandonCase{"Exit",
                                  [](TestGame& t) {
                                      ASSERT_TRUE(t.Press("ButtonSetting"));
                                      ASSERT_TRUE(t.Press("ExitButton"));
                                      t.game().Finish();
                                  }},
                      AbandonCase{"Quitting", [](TestGame& t) { t.game().GoToBackgroundForExit(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
