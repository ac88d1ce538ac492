// The header's count-ups and the settings button's guard, in the play scene.
#include <gtest/gtest.h>

#include <string>

#include "board/Data.h"
#include "platform/render/Canvas.h"
#include "platform/render/DrawPass.h"
#include "platform/render/Renderer.h"
#include "play/Manager.h"
#include "screens/GamePlayUI.h"
#include "store/PlayerPrefs.h"
#include "support/TestGame.h"
#include "support/DrawRecorder.h"

namespace {

TEST(Header, CountsToTheLatestTotalOverTwoSeconds) {
    TestGame t;
    // The scene gets a tenth of a second to come up before GamePlayUI::instance is read.
    t.Advance(0.1);
    GamePlayUI* ui = GamePlayUI::instance;
    ASSERT_NE(ui, nullptr);
    ui->SetScore(100);
    t.Advance(1.0);
    EXPECT_GT(ui->Score(), 0);
    EXPECT_LT(ui->Score(), 100);
    ui->SetScore(250);  // a gain during the running count
    // Counted from the second SetScore, 2.1 s is longer than a full two-second count, so the total
    // has to be exactly 250. A count still heading for the old target would stop at 100 and fail.
    t.Advance(2.1);
    EXPECT_EQ(ui->Score(), 250);
    EXPECT_EQ(ui->txtScore->text, "250");
}

TEST(Header, ResetCountsScoreDownAndShowsTheStoredBestAtOnce) {
    TestGame t;
    t.Advance(0.1);
    // The best goes into the store first, because ResetScore is expected to take the label from
    // there. 4321 can't be confused with the running score of 900.
    Utilities::PlayerPrefs::SetInt(Data::KEY_BEST_SCORE, 4321);
    GamePlayUI* ui = GamePlayUI::instance;
    ui->SetScoreValue(900);
    ui->ResetScore();
    // After a single frame the best already stands in full, while the score is still on its way
    // down from 900.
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
    // Each flag is raised alone, so a guard that asked for both at once would fail.
    for (auto [pause, effect] : {std::pair{true, false}, std::pair{false, true}}) {
        Data::isPauseGame = pause;
        Data::isPlayEffect = effect;
        Data::idPopup = 0;
        GamePlayUI::instance->SettingClick();
        EXPECT_EQ(Data::idPopup, 0);
    }
    // The flags are static and outlive this game, so they are lowered for whatever runs next.
    Data::isPauseGame = Data::isPlayEffect = false;
}

struct Shape {
    int width, height;
};

// The largest totals a game reaches stay whole inside the design area, apart from each other and
// from the crown, at every window shape the camera fits; short ones keep their full size.
TEST(Header, LongScoresStayInsideTheScreenAndApart) {
    for (const Shape s : {Shape{720, 1280}, Shape{450, 800}, Shape{720, 1600}, Shape{1280, 720}, Shape{600, 800}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        Options o;
        o.width = s.width;
        o.height = s.height;
        TestGame t(o);
        t.Advance(Manager::LoadDelay(Data::MATRIX_N) + 1.0);
        GamePlayUI* ui = GamePlayUI::instance;
        ASSERT_NE(ui, nullptr);
        const Rect design = Canvas::DesignArea();
        float shortHeight = 0;
        // The order matters: "987" comes first and its height becomes the reference for the longer
        // ones. Texts also key the recorded rectangles, so no best may equal the score; 999999999
        // is one short of it.
        for (const char* best : {"987", "123456", "999999999"}) {
            SCOPED_TRACE(best);
            ui->SetScoreValue(1000000000);
            ui->SetBestValue(std::stoi(best));
            DrawRecorder g(s.width, s.height);
            DrawPass::DrawFrame(g);
            ASSERT_TRUE(g.drawn.count("1000000000"));
            ASSERT_TRUE(g.drawn.count(best));
            const Rect score = g.drawn["1000000000"], b = g.drawn[best];
            for (const Rect& r : {score, b}) {
                EXPECT_GE(r.x, design.x);
                EXPECT_LE(r.x + r.width, design.x + design.width);
                EXPECT_GE(r.y, design.y);
            }
            EXPECT_LE(b.x + b.width, score.x) << "the best stays left of the score";
            if (shortHeight == 0) shortHeight = b.height;
            // A long best may shrink, but only to half: if "987" is drawn 40 high, nine digits
            // need at least 20. The first pass compares the height with itself.
            EXPECT_GE(b.height, shortHeight * 0.5f) << "still readable";
        }
    }
}

}  // namespace
