// Pieces and the play loop in the running play scene, driven through the touch path.
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>

#include "board/Block.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "items/CellShadown.h"
#include "items/PoolsCellShadown.h"
#include "platform/core/GameObject.h"
#include "platform/core/Haptics.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "play/Manager.h"
#include "support/TestGame.h"

namespace {

Options Mode(int mode) {
    Options o;
    o.mode = mode;
    return o;
}

// Input::Feed calls take screen positions while the tests reason in world units, so every touch
// target goes through the camera here.
Vec2 ScreenOf(Vec3 world) { return Camera::main()->WorldToScreenPoint(world); }

// Pieces still in the tray, in the order of Manager::blocks. Empty handles and pieces already
// being destroyed are skipped, so a piece placed or reset a moment ago no longer counts.
std::vector<Block*> Waiting() {
    std::vector<Block*> out;
    for (const auto& r : Manager::instance->blocks)
        if (Block* b = r.Get(); b && !b->gameObject().isDestroying()) out.push_back(b);
    return out;
}

// TakePlays empties the record as it reads it, so a second call counts only what has played since
// the first.
int SoundCount(TestGame& t, const std::string& name) {
    int n = 0;
    for (const auto& p : t.audio().TakePlays()) n += p.name == name;
    return n;
}

class PlayTest : public ::testing::Test {
protected:
    // Tests call this themselves because each one picks its mode. MATRIX_N is read only after the
    // game is built, since the mode decides the board size and so the length of the intro.
    void Start(int mode) {
        t = std::make_unique<TestGame>(Mode(mode));
        t->Advance(Manager::LoadDelay(Data::MATRIX_N) + 0.6);  // intro, deal and slide-in done
    }
    std::unique_ptr<TestGame> t;
};

TEST_F(PlayTest, TheFirstDealBringsThreePiecesToTheirSlots) {
    Start(8);
    auto pieces = Waiting();
    ASSERT_EQ(pieces.size(), 3u);
    for (Block* b : pieces) {
        // The expected x is looked up by the piece's own slot index, so the check holds whatever
        // the order of the list.
        EXPECT_NEAR(b->transform().position().x, Data::POS_BLOCK_BOT[static_cast<size_t>(b->idPosInBot)], 1e-3);
        EXPECT_NEAR(b->transform().position().y, -4.04f, 1e-3);
        EXPECT_LT(b->id, 12) << "score 0 deals ids 0-11";
    }
}

TEST_F(PlayTest, AQuickTapFliesBackWithTheBadMoveSound) {
    Start(8);
    Block* b = Waiting().front();
    const Vec3 home = b->transform().position();
    // Drops the sounds of the start and the deal, so the count below covers the tap alone.
    t->audio().TakePlays();
    // Down and up arrive with no frame between them, so the piece is let go before its pick-up
    // move has had any time to run.
    Input::FeedPointerDown(ScreenOf(home));
    Input::FeedPointerUp(ScreenOf(home));
    t->Advance(0.5);
    EXPECT_EQ(SoundCount(*t, "move_bad"), 1);
    EXPECT_NEAR(b->transform().position().x, home.x, 1e-3);
    EXPECT_NEAR(b->transform().position().y, home.y, 1e-3);
    EXPECT_NEAR(b->transform().localScale.x, Data::SCALE_BOT, 1e-4);
}

TEST_F(PlayTest, ADraggedPieceFollowsTheTouchInTheSameFrame) {
    Start(8);
    Block* b = Waiting().front();
    const Vec3 home = b->transform().position();
    Input::FeedPointerDown(ScreenOf(home));
    t->Advance(0.2);  // the pick-up move is over
    ASSERT_TRUE(b->isEffectMove);
    const Vec3 finger{home.x + 0.5f, home.y + 1.0f, 0};
    Input::FeedPointerMove(ScreenOf(finger));
    // Exactly one frame: a piece that eased towards the finger over several frames would fail
    // here.
    t->Advance(1.0 / 60);
    EXPECT_NEAR(b->transform().position().x, finger.x, 0.02f);
    EXPECT_NEAR(b->transform().position().y, finger.y + Block::PICK_OFFSET, 0.02f);
}

TEST_F(PlayTest, ASlowDragStillMovesThePiece) {
    Start(8);
    Block* b = Waiting().front();
    const Vec3 home = b->transform().position();
    Vec2 finger = ScreenOf(home);
    Input::FeedPointerDown(finger);
    t->Advance(0.2);
    ASSERT_TRUE(b->isEffectMove);
    // Taken after the pick-up, so the lift above the finger is not counted as drag.
    const float startY = b->transform().position().y;
    // Half a pixel a frame for a second: 30 pixels up.
    for (int frame = 0; frame < 60; ++frame) {
        // Screen y grows downwards, so subtracting moves the finger up. A step this small would be
        // lost if moves were rounded to whole pixels or had to pass a threshold each frame.
        finger.y -= 0.5f;
        Input::FeedPointerMove(finger);
        t->Advance(1.0 / 60);
    }
    const float moved = b->transform().position().y - startY;
    const float thirtyPixels = std::abs(Camera::main()->ScreenToWorldPoint({0, 0}).y -
                                        Camera::main()->ScreenToWorldPoint({0, 30}).y);
    EXPECT_NEAR(moved, thirtyPixels, thirtyPixels * 0.1f);
}

TEST_F(PlayTest, PreviewsAreRebuiltOnlyWhenTheAnchorCellChanges) {
    Start(8);
    Block* b = Waiting().front();
    Input::FeedPointerDown(ScreenOf(b->transform().position()));
    t->Advance(0.2);
    const Vec3 anchor = b->trans[0]->localPosition;
    const float s = b->transform().localScale.x;
    // Works back from a cell to the finger position that puts the piece's first square on it. That
    // square sits at finger + PICK_OFFSET (y only) + anchor * s, so those terms are subtracted.
    // The scale must be read after the pick-up, because the piece has another size in the tray.
    auto fingerFor = [&](int i, int j, float nudge) {
        const Vec3 cell = Data::MatrixToPos(i, j);
        return Vec3{cell.x - anchor.x * s + nudge, cell.y - anchor.y * s - Block::PICK_OFFSET, 0};
    };
    auto shadows = [] {
        std::vector<CellShadown*> out;
        for (const auto& r : PoolsCellShadown::instance->pooledObjectsSuggest)
            if (CellShadown* c = r.Get()) out.push_back(c);
        return out;
    };
    Input::FeedPointerMove(ScreenOf(fingerFor(3, 3, 0)));
    t->Advance(1.0 / 60);
    const auto first = shadows();
    ASSERT_EQ(first.size(), b->trans.size()) << "one shadow per square";
    EXPECT_EQ(b->bPointFirstCurent, BPoint(3, 3, 1));

    Input::FeedPointerMove(ScreenOf(fingerFor(3, 3, 0.2f)));  // still over the same cell
    t->Advance(1.0 / 60);
    // The lists hold pointers, so equality means the very same shadow objects in the same order.
    EXPECT_EQ(shadows(), first) << "a move within the cell keeps the previews as they are";

    Input::FeedPointerMove(ScreenOf(fingerFor(3, 4, 0)));
    t->Advance(1.0 / 60);
    EXPECT_EQ(b->bPointFirstCurent, BPoint(3, 4, 1));
    const auto moved = shadows();
    ASSERT_EQ(moved.size(), first.size());
    const Vec3 cell = Data::MatrixToPos(3, 4);
    EXPECT_NEAR(moved.front()->transform().position().x, cell.x, 1e-3) << "rebuilt over the new cells";
}

TEST_F(PlayTest, DealsDrawFromTheScoreRange) {
    Start(10);
    Manager* m = Manager::instance;
    struct Case {
        int score, maxId;
    };
    // The scores sit on both sides of each step: 2999 still tops out at id 11 and 3000 reaches 12;
    // 4999 stays at 12 and 5000 reaches 13.
    for (const Case c : {Case{2999, 11}, Case{3000, 12}, Case{4999, 12}, Case{5000, 13}}) {
        m->ResetBlock();
        m->score = c.score;
        int seen = -1;
        // Sixty deals of three give 180 draws from at most 14 ids, enough for the highest to turn
        // up, and the fixed seeds make every run the same.
        for (int k = 0; k < 60; ++k) {
            Random::Seed(static_cast<std::uint64_t>(k));
            m->SpawBlock(3);
            for (Block* b : Waiting()) seen = std::max(seen, b->id);
            m->ResetBlock();
            t->Advance(1.0 / 60);
        }
        // Equality checks both ends: an id above the range fails, and so does a top id that is
        // never dealt.
        EXPECT_EQ(seen, c.maxId) << "score " << c.score;
    }
}

TEST_F(PlayTest, PiecesThatFitNowhereAreGreyedAndAnOnlyMoveIsHinted) {
    Start(8);
    Manager* m = Manager::instance;
    Cells* cells = Cells::instance;
    // Fill the board but for one free cell; a single square fits there only.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            if (!(i == 3 && j == 4)) cells->SetActiveCell(true, 0, 1, i, j);
    m->ResetBlock();
    // Built directly instead of dealt, so the shapes are known whatever the random state.
    Block* single = m->CreateBlock(0, 0, 1);
    Block* bar = m->CreateBlock(3, 1, 2);
    m->blocks = {single, bar};
    m->score = 10;
    t->Advance(1.0 / 60);
    m->CheckAbilitiContinue();
    EXPECT_TRUE(single->isVisible);
    EXPECT_FALSE(bar->isVisible) << "a bar of three fits nowhere";
    ASSERT_EQ(cells->listUnique.size(), 1u) << "the only move is hinted";
    EXPECT_FALSE(Data::isGameOver);
}

TEST_F(PlayTest, APlacementBuzzesLightlyWhileTheSoundIsOnAndNeverWhileItIsOff) {
    for (const int sound : {1, 0}) {
        SCOPED_TRACE(sound);
        // Ends the previous game first. Assigning in Start alone would build the new TestGame
        // while the old one was still alive.
        t.reset();
        Start(10);
        Data::isSound = sound;
        Haptics::TakeVibrations();
        t->DragPiece(*Waiting()[0], 0, 0);
        EXPECT_EQ(Waiting().size(), 2u) << "placed";
        EXPECT_EQ(Haptics::TakeVibrations(), sound ? std::vector<int>{Haptics::TAP_MS} : std::vector<int>{});
    }
    // Data's fields are static and outlive the game, so the last pass would otherwise leave the
    // sound off for later tests.
    Data::isSound = 1;
}

TEST_F(PlayTest, PlacingTheThirdPieceDealsThreeNewOnes) {
    Start(10);
    Manager* m = Manager::instance;
    auto pieces = Waiting();
    ASSERT_EQ(pieces.size(), 3u);
    // Place each piece on the free board, anchors far apart so nothing overlaps or clears.
    for (size_t k = 0; k < pieces.size(); ++k) {
        Block* b = pieces[k];
        Input::FeedPointerDown(ScreenOf(b->transform().position()));
        t->Advance(0.2);
        // k = 0, 1, 2 gives the anchors (0, 0), (0, 5) and (5, 0).
        const Vec3 cell = Data::MatrixToPos(5 * static_cast<int>(k / 2), 5 * static_cast<int>(k % 2));
        const Vec3 anchor = b->trans[0]->localPosition;
        const float s = b->transform().localScale.x;
        const Vec3 finger{cell.x - anchor.x * s, cell.y - anchor.y * s - Block::PICK_OFFSET, 0};
        Input::FeedPointerMove(ScreenOf(finger));
        // Gives the piece a frame to follow the finger to its cell before the release.
        t->Advance(1.0 / 60);
        Input::FeedPointerUp(ScreenOf(finger));
        t->Advance(0.3);
        if (k < 2) {
            // After k = 0 two pieces remain, after k = 1 one. The last pass is left out because
            // the tray is refilled by then.
            EXPECT_EQ(Waiting().size(), 2 - k) << "no deal while pieces remain";
        }
    }
    EXPECT_EQ(Waiting().size(), 3u) << "the third placement deals a new tray";
    EXPECT_GT(m->score, 0);
}

}  // namespace
