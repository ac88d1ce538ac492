// The board's cells in a headless game: the fade waves, occupying and emptying, the line
// preview, special items on emptied cells, the end-of-game fade and the state dump.
#include "scene/BoardWorldTest.h"

#include "items/BlockEndGame.h"
#include "items/Bomb.h"
#include "items/CrackController.h"
#include "items/PoolAddTime.h"
#include "items/PoolCrack.h"
#include "items/PoolsBlockEnd.h"
#include "items/PoolsBomb.h"
#include "items/TimeAdd.h"
#include "platform/core/StateDump.h"
#include "platform/core/Transform.h"
#include "support/LogCapture.h"

namespace {

using BoardCells = BoardWorldTest;

TEST_F(BoardCells, GridAppearsAfterSevenTenthsOfASecondAndTheDumpFollowsIt) {
    Load(8);
    Advance(0.65);
    EXPECT_FALSE(Cells::instance->IsBuilt());
    EXPECT_EQ(StateDump::Dump()["board"], nlohmann::ordered_json::array());
    // 0.75 s in total, just past the moment the grid is built.
    Advance(0.1);
    ASSERT_TRUE(Cells::instance->IsBuilt());
    const auto board = StateDump::Dump()["board"];
    ASSERT_EQ(board.size(), 8u);
    EXPECT_EQ(board[0].size(), 8u);
    // A fresh cell is empty and still transparent: its fade-in has yet to start.
    EXPECT_EQ(board[0][0], (nlohmann::ordered_json{{"status", 0}, {"idSprite", 0}, {"alpha", 0.0f}}));
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            const Vec3 p = At(i, j).transform().position();
            EXPECT_EQ(p, Data::MatrixToPos(i, j)) << "the container sits at the origin with unit scale";
        }
}

// Each wave: a cell's 0.1 s fade starts 0.5 + 0.05 × its index after the wave begins.
struct WaveCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    bool reset;  ///< The fade-out before a new game, else the fade-in of a fresh grid.
    // The fade-in counts its index from cell (7, 0) as (7 - i) + j, and the fade-out from the
    // opposite corner as i + (7 - j). Cell (3, 3) has index 7 in the fade-in and starts at 0.5 + 7
    // × 0.05 = 0.85 s.
    int i, j;
    double starts;  ///< Seconds after the wave begins.
};

class BoardWave : public BoardWorldTest, public ::testing::WithParamInterface<WaveCase> {};

// Samples one cell just before and halfway through its fade, then the whole board once the wave is
// over. The same steps serve both directions, since the fade-out merely starts from 1 instead of
// 0.
TEST_P(BoardWave, CellFadesAtItsPlaceInTheDiagonal) {
    const WaveCase c = GetParam();
    LoadBuilt(8);
    const float from = c.reset ? 1.0f : 0.0f;
    if (c.reset) {
        Advance(1.4);  // the fade-in is over
        Cells::instance->ResetEffect();
    }
    Advance(c.starts - 0.05);
    EXPECT_EQ(Face(c.i, c.j).color.a, from) << "not yet";
    // From 0.05 s before the start to 0.05 s after it, the middle of the 0.1 s fade.
    Advance(0.1);
    EXPECT_NE(Face(c.i, c.j).color.a, from) << "fading";
    // Brings the total to 1.3 s and a frame. The last cell, index 14, starts at 1.2 s and fades
    // for 0.1 s, so by then the wave is complete whatever cell was sampled.
    Advance(1.3 - c.starts - 0.05 + FRAME);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) ASSERT_EQ(Face(i, j).color.a, 1.0f - from) << i << "," << j;
    // The wave changes the alpha and leaves the sprite alone.
    EXPECT_EQ(Face(c.i, c.j).sprite, Net());
}

// The corners have index 0 and 14, hence 0.5 s and 1.2 s; they swap places between the two
// directions.
INSTANTIATE_TEST_SUITE_P(Board, BoardWave,
                         ::testing::Values(WaveCase{"InTopLeftFirst", false, 7, 0, 0.5},
                                           WaveCase{"InBottomRightLast", false, 0, 7, 1.2},
                                           WaveCase{"InMiddle", false, 3, 3, 0.85},
                                           WaveCase{"OutBottomRightFirst", true, 0, 7, 0.5},
                                           WaveCase{"OutTopLeftLast", true, 7, 0, 1.2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardCells, EmptyingShowsTheOpaqueEmptyFaceAtOnceAndThePendingFadeStillActsLater) {
    LoadBuilt(8);
    Cells& board = *Cells::instance;
    // The arguments are occupied or not, jewel sprite, status, then the cell's i and j.
    board.SetActiveCell(true, 3, 1, 0, 7);
    EXPECT_EQ(Face(0, 7).sprite, Jewel(3));
    EXPECT_EQ(Face(0, 7).color.a, 0.0f) << "occupying keeps the face colour";
    board.SetActiveCell(false, 0, 0, 0, 7);
    EXPECT_EQ(Face(0, 7).sprite, Net());
    EXPECT_EQ(Face(0, 7).color, Color::White()) << "opaque at once, before its fade-in";
    EXPECT_FALSE(At(0, 7).IsAbilityFull());

    // Past the 1.3 s of the fade-in, so that just the fade-out is pending in what follows.
    Advance(1.4);
    board.SetActiveCell(true, 2, 1, 0, 7);
    board.ResetEffect();
    // Cell (0, 7) comes first in the fade-out, from 0.5 s to 0.6 s. It is emptied at 0.3 s and
    // looked at again at 0.65 s: emptying does not cancel the fade already scheduled.
    Advance(0.3);
    board.SetActiveCell(false, 0, 0, 0, 7);
    EXPECT_EQ(Face(0, 7).color, Color::White());
    Advance(0.35);
    EXPECT_EQ(Face(0, 7).color.a, 0.0f) << "the fade-out scheduled earlier acts on the emptied cell";
}

TEST_F(BoardCells, StatusTwoIsAnOccupiedStarShowingItsJewel) {
    LoadBuilt(8);
    Cells& board = *Cells::instance;
    // Each BPoint carries i, j and its own status, while the jewel sprite 4 is shared by the whole
    // piece.
    board.SetActiveCells(true, 4, {BPoint(2, 5, 2), BPoint(2, 6, 1)});
    const Cell& star = At(2, 5);
    EXPECT_TRUE(board.IsActiveCell(2, 5));
    EXPECT_TRUE(star.IsStar());
    EXPECT_FALSE(star.IsBomb() || star.IsRocket() || star.IsAddTime());
    EXPECT_TRUE(star.IsAbilityFull());
    EXPECT_EQ(star.sprFront->sprite, Jewel(4));
    EXPECT_FALSE(At(2, 6).IsStar());
    const auto dumped = StateDump::Dump()["board"][2][5];
    EXPECT_EQ(dumped["status"], 2);
    EXPECT_EQ(dumped["idSprite"], 4);
}

TEST_F(BoardCells, BadCoordinatesAndSpriteIdsAreLoggedAndHarmless) {
    LoadBuilt(8);
    // Catches the messages from here on; the bad calls below must report and return, not stop the
    // game.
    LogCapture log(LogCapture::Keep::WarningsAndErrors);
    Cells& board = *Cells::instance;
    EXPECT_FALSE(board.IsActiveCell(8, 0));
    EXPECT_TRUE(log.Has(Log::Level::Error, "Cells::GetCell: cell (8, 0) is not on the board"));
    EXPECT_FALSE(board.IsActiveCell(-1, 3));
    board.SetActiveCell(true, 2, 1, 3, 8);
    // Off the board the z index falls back to 0.
    EXPECT_EQ(board.GetZIndex(9, 9), 0.0f);
    // An unknown jewel id is replaced by 0, in the stored id as well as in the face.
    board.SetActiveCell(true, 9, 1, 3, 3);
    EXPECT_EQ(At(3, 3).IdSprite, 0);
    EXPECT_EQ(Face(3, 3).sprite, Jewel(0));
    EXPECT_TRUE(log.Contains(Log::Level::Error, "jewel sprite id 9 out of range"));
}

TEST_F(BoardCells, SetStatusOnAnInactiveCellStoresZero) {
    LoadBuilt(8);
    Cell& cell = At(4, 4);
    cell.SetStatus(3);
    EXPECT_EQ(cell.Status(), 3);
    cell.gameObject().SetActive(false);
    // Neither the new 4 nor the old 3 remains: on an inactive object any status passed here ends
    // as 0.
    cell.SetStatus(4);
    EXPECT_EQ(cell.Status(), 0);
    cell.gameObject().SetActive(true);
    // The status is now 0, so the flag can be cleared. With status 1 below, the same call has no
    // effect.
    cell.SetIsAbilityFull(false);
    EXPECT_FALSE(cell.IsAbilityFull());
    cell.SetStatus(1);
    cell.SetIsAbilityFull(false);
    EXPECT_TRUE(cell.IsAbilityFull()) << "an occupied cell stays full";
}

TEST_F(BoardCells, ResetSpriteOnOneOccupiedCellReturnsEveryCrack) {
    LoadBuilt(8);
    Cells& board = *Cells::instance;
    PoolCrack& cracks = *PoolCrack::instance;
    // Three occupied cells, but the loop below previews four, so the last crack lies on the empty
    // cell (5, 3). This lets the test reset an empty and an occupied cell in turn.
    for (int j = 0; j < 3; ++j) board.SetActiveCell(true, 1, 1, 5, j);
    for (int j = 0; j < 4; ++j) At(5, j).ChangeSprite(3, 5, j);
    ASSERT_EQ(cracks.currentObjects.size(), 4u);
    EXPECT_EQ(Face(5, 0).sprite, Net()) << "the jewel makes way for its crack";
    const Vec3 crackAt = cracks.currentObjects[0]->transform().position();
    // Smaller z is nearer to the viewer here, as the end-of-game cover at 0.1 lies behind its
    // jewel; the crack lies in front.
    EXPECT_NEAR(crackAt.z, -0.2f, 1e-6);

    At(5, 3).ResetSprite(5, 3);  // an empty cell: only its face
    EXPECT_EQ(cracks.currentObjects.size(), 4u);
    // One reset of an occupied cell sends back the cracks of the whole preview, including those on
    // other cells.
    At(5, 1).ResetSprite(5, 1);
    EXPECT_TRUE(cracks.currentObjects.empty());
    ASSERT_EQ(cracks.pooledObjects.size(), 4u);
    for (const auto& crack : cracks.pooledObjects) EXPECT_FALSE(crack->gameObject().activeSelf());
    EXPECT_EQ(Face(5, 1).sprite, Jewel(1));
    EXPECT_EQ(Face(5, 0).sprite, Net()) << "other cells keep their preview face until their own reset";

    std::vector<CrackController*> reused;
    // Four requests against four idle cracks: the pool must end up empty, with each crack active
    // again and still a child of the pool's object.
    for (int j = 0; j < 4; ++j) reused.push_back(cracks.GetObjectForType(false, true));
    for (const auto& crack : cracks.currentObjects)
        EXPECT_TRUE(crack->gameObject().activeSelf());
    for (CrackController* c : reused) EXPECT_EQ(c->gameObject().parent(), &cracks.gameObject());
    EXPECT_TRUE(cracks.pooledObjects.empty()) << "the four idle cracks were handed out again";
}

// Emptying a cell defuses the bomb on it only in the bomb mode, and stops the time bonus on it
// only in the timed mode; the end-of-game cover shows that mode's face.
struct ModeCase {
    int mode;
    // Whether emptying the cell marks the bomb, or the time bonus, on it as eaten.
    bool bombEaten, bonusEaten;
    const char* cover;  ///< Sprite the cover shows.
};

class BoardModes : public BoardWorldTest, public ::testing::WithParamInterface<ModeCase> {};

// Puts a bomb and a time bonus on the same cell in every mode, so the mode alone decides which one
// reacts. Then it ends the game on another cell and follows the cover and the fading jewel.
TEST_P(BoardModes, EmptyingAndEndOfGameFollowTheMode) {
    const ModeCase c = GetParam();
    LoadBuilt(c.mode);
    Cells& board = *Cells::instance;
    board.SetActiveCell(true, 0, 3, 1, 1);
    Bomb* bomb = PoolsBomb::instance->GetObjectForType();
    bomb->SetTranform(At(1, 1).transform().position(), 1, 1);
    TimeAdd* bonus = PoolAddTime::instance->GetObjectForType();
    bonus->SetTranform(At(1, 1).transform().position(), 1, 1);
    // A second bomb on a cell that is not emptied: the match must be by cell, even in the bomb
    // mode.
    Bomb* elsewhere = PoolsBomb::instance->GetObjectForType();
    elsewhere->SetTranform(At(2, 2).transform().position(), 2, 2);

    board.SetActiveCell(false, 0, 0, 1, 1);
    EXPECT_EQ(bomb->IsEat, c.bombEaten);
    EXPECT_EQ(bonus->IsEat, c.bonusEaten);
    EXPECT_FALSE(elsewhere->IsEat);

    board.SetActiveCell(true, 2, 1, 3, 3);
    Advance(1.4);  // the fade-in is over
    At(3, 3).Clear(0.5f);
    // Clear brings in the cover at once, before any time passes. Unlike the crack pool, where
    // pooledObjects holds the idle ones, this list holds the cover in use.
    ASSERT_EQ(PoolsBlockEnd::instance->pooledObjects.size(), 1u);
    BlockEndGame* cover = PoolsBlockEnd::instance->pooledObjects[0].Get();
    EXPECT_EQ(cover->spriteRenderer->sprite, Sprites::Get(c.cover));
    EXPECT_EQ(cover->gameObject().parent(), &At(3, 3).gameObject()) << "it follows the cell";
    EXPECT_NEAR(cover->transform().position().z, 0.1f, 1e-6) << "behind the jewel";
    // Just short of the 0.5 s passed to Clear, so the jewel must still be fully opaque.
    Advance(0.45);
    EXPECT_EQ(Face(3, 3).color.a, 1.0f);
    Advance(6.2);
    EXPECT_EQ(Face(3, 3).color.a, 0.0f) << "the jewel has faded off its cover";
}

// Mode 9 is the timed one and mode 11 the one with bombs; 8 and 10 leave both items alone and
// share the plain cover.
INSTANTIATE_TEST_SUITE_P(Board, BoardModes,
                         ::testing::Values(ModeCase{8, false, false, "cover_plain"}, ModeCase{9, false, true, "cover_time"},
                                           ModeCase{10, false, false, "cover_plain"},
                                           ModeCase{11, true, false, "cover_bomb"}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

TEST_F(BoardCells, ResetCellsEmptiesEverythingInvisiblyAndRemovesBombsAndBonuses) {
    LoadBuilt(11);
    Cells& board = *Cells::instance;
    board.SetActiveCell(true, 5, 3, 6, 2);
    board.SetActiveCell(true, 1, 1, 0, 0);
    PoolsBomb::instance->GetObjectForType()->SetTranform(At(6, 2).transform().position(), 6, 2);
    // This bonus is never placed on a cell, so clearing cell by cell would miss it; it has to go
    // as well.
    PoolAddTime::instance->GetObjectForType();
    // Lets the fade-in finish, so the zero alpha found below comes from ResetCells and not from
    // cells that had yet to appear.
    Advance(1.4);
    // Leaves the cells transparent, whereas emptying one through SetActiveCell makes it opaque at
    // once. EffectIn is what brings them back.
    board.ResetCells();
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            ASSERT_FALSE(board.IsActiveCell(i, j));
            ASSERT_EQ(Face(i, j).color.a, 0.0f);
            ASSERT_EQ(Face(i, j).sprite, Net());
        }
    EXPECT_TRUE(PoolsBomb::instance->listBomb.empty());
    EXPECT_TRUE(PoolAddTime::instance->listAddTime.empty());
    // The lists are empty straight away; the dump's count is read one frame later.
    Advance(FRAME);
    EXPECT_EQ(StateDump::Dump()["pools"]["PoolsBomb"], 0);
    board.EffectIn();
    // The full length of the wave, 1.3 s, and a frame.
    Advance(1.3 + FRAME);
    EXPECT_EQ(Face(7, 7).color, Color::White());
}

}  // namespace
