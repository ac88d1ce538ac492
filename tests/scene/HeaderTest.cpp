// The header's count-ups and the settings button's guard, in the play scene.
#include <gtest/gtest.h>

#include "board/Data.h"
#include "platform/render/Renderer.h"
#include "screens/GamePlayUI.h"
#include "store/PlayerPrefs.h"
#include "support/TestGame.h"

namespace {

TEST(Header, CountsToTheLatestTotalOverTwoSeconds) {
    TestGame t;
    t.Advance(0.1);
    GamePlayUI* ui = GamePlayUI::instance;
    ASSERT_NE(ui, nullptr);
    ui->SetScore(100);
    t.Advance(1.0);
    EXPECT_GT(ui->Score(), 0);
    EXPECT_LT(ui->Score(), 100);
    ui->SetScore(250);  // a gain during the running count
    t.Advance(2.1);
    EXPECT_EQ(ui->Score(), 250);
    EXPECT_EQ(ui->txtScore->text, "250");
}

TEST(Header, ResetCountsScoreDownAndShowsTheStoredBestAtOnce) {
    TestGame t;
    t.Advance(0.1);
    Utilities::PlayerPrefs::SetInt(Data::KEY_BEST_SCORE, 4321);
    GamePlayUI* ui = GamePlayUI::instance;
    ui->SetScoreValue(900);
    ui->ResetScore();
    t.Advance(1.0 / 60);
    EXPECT_EQ(ui->txtBest->text, "4321");
    EXPECT_GT(ui->Score(), 0);
    t.Advance(2.1);
    EXPECT_EQ(ui->Score(), 0);
    Utilities::PlayerPrefs::DeleteKey(Data::KEY_BEST_SCORE);
}

TEST(Header, SettingsDoNothingWhilePausedOrDuringAnEffect) {
    TestGame t;
    t.Advance(0.1);
    for (auto [pause, effect] : {std::pair{true, false}, std::pair{false, true}}) {
        Data::isPauseGame = pause;
        Data::isPlayEffect = effect;
        Data::idPopup = 0;
        GamePlayUI::instance->SettingClick();
        EXPECT_EQ(Data::idPopup, 0);
    }
    Data::isPauseGame = Data::isPlayEffect = false;
}

}  // namespace
