// Starting a new game inside the running play scene: reset during play and replay after the end.
#include <gtest/gtest.h>

#include "board/Block.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "play/Manager.h"
#include "screens/GamePlayUI.h"
#include "store/PlayerPrefs.h"
#include "support/TestGame.h"

namespace {

// Counts only pieces whose reference still resolves and whose object is not being destroyed, so a
// piece on its way out in the current frame is not taken for one of a new deal.
std::vector<Block*> Waiting() {
    std::vector<Block*> out;
    for (const auto& r : Manager::instance->blocks)
        if (Block* b = r.Get(); b && !b->gameObject().isDestroying()) out.push_back(b);
    return out;
}

// True only with exactly three live pieces, each at the x of the slot its own idPosInBot names,
// within 0.001. Only x is compared, because a piece still sliding in differs there. An empty tray
// gives false, not true.
bool AllInSlots() {
    auto pieces = Waiting();
    if (pieces.size() != 3) return false;
    for (Block* b : pieces)
        if (std::abs(b->transform().position().x - Data::POS_BLOCK_BOT[static_cast<size_t>(b->idPosInBot)]) > 1e-3f)
            return false;
    return true;
}

class RestartTest : public ::testing::Test {
protected:
    void Start(int mode) {
        Options o;
        o.mode = mode;
        t = std::make_unique<TestGame>(o);
        // The 0.6 s on top of the load delay gives the first deal time to settle before a test
        // acts.
        t->Advance(Manager::LoadDelay(Data::MATRIX_N) + 0.6);
    }
    std::unique_ptr<TestGame> t;
};

TEST_F(RestartTest, ResetOnAnEmptyBoardSlidesThePiecesInAfterTheWave) {
    Start(8);
    Manager::instance->ResetButton();
    EXPECT_EQ(Waiting().size(), 3u) << "a fresh deal waits off-screen";
    // 0.65 s is just short of the 0.7 s at which the slide starts. The next step brings the total
    // to 1.25 s, which leaves the slide about 0.55 s to finish.
    t->Advance(0.65);
    EXPECT_FALSE(AllInSlots()) << "the slide starts 0.7 s after the reset";
    t->Advance(0.6);
    EXPECT_TRUE(AllInSlots());
    EXPECT_FALSE(Data::isPlayEffect);
    EXPECT_EQ(Data::idPopup, 0);
}

TEST_F(RestartTest, ResetKeepsTheBestItShowedAndDeletesTheSavedGame) {
    Start(8);
    Manager* m = Manager::instance;
    // The stored best and the one in memory both start at 120, so a 500 found in either place
    // later can only come from this game's score.
    Utilities::PlayerPrefs::SetInt(Data::KEY_BEST_SCORE, 120);
    m->bestScore = 120;
    m->SetScore(500);
    EXPECT_EQ(m->bestScore, 500) << "raised live";
    m->SaveGameData();
    ASSERT_FALSE(Utilities::PlayerPrefs::GetString(Data::KEY_GAME_DATA, "").empty());
    // Occupied after the save, so the check on (3, 3) below shows the reset clearing the live
    // board and not just the saved game.
    Cells::instance->SetActiveCell(true, 2, 1, 3, 3);
    m->ResetButton();
    t->Advance(2.5);
    EXPECT_EQ(m->score, 0);
    EXPECT_EQ(m->bestScore, 500) << "a best reached in an abandoned game is kept";
    EXPECT_EQ(Utilities::PlayerPrefs::GetInt(Data::KEY_BEST_SCORE, 0), 500);
    EXPECT_EQ(GamePlayUI::instance->txtBest->text, "500");
    EXPECT_FALSE(Utilities::PlayerPrefs::HasKey(Data::KEY_GAME_DATA));
    EXPECT_FALSE(Cells::instance->IsActiveCell(3, 3)) << "the old game's cells are cleared";
    EXPECT_FALSE(m->isSaveMe);
    EXPECT_TRUE(AllInSlots());
}

TEST_F(RestartTest, ReplayEmptiesTheBoardAndDealsAfterOneAndAHalfSeconds) {
    Start(10);
    Manager* m = Manager::instance;
    // The end of a game is set up by hand: one occupied cell and both flags raised, so each has
    // something for the replay to undo.
    Cells::instance->SetActiveCell(true, 1, 1, 0, 0);
    Data::isGameOver = true;
    Data::isPauseGame = true;
    m->ResetBlock();
    m->RePlayButton();
    EXPECT_FALSE(Data::isGameOver);
    EXPECT_FALSE(Data::isPauseGame);
    EXPECT_FALSE(Cells::instance->IsActiveCell(0, 0));
    // The two steps bracket the deal: at 1.4 s there must be nothing, and at 2.1 s the pieces
    // dealt at 1.5 s have had 0.6 s to reach their slots.
    t->Advance(1.4);
    EXPECT_TRUE(Waiting().empty()) << "no pieces before 1.5 s";
    t->Advance(0.7);
    EXPECT_TRUE(AllInSlots());
    EXPECT_NEAR(m->board->position().y, 1.1f, 1e-3);
    EXPECT_NEAR(m->bot->position().y, -4.04f, 1e-3);
}

}  // namespace
