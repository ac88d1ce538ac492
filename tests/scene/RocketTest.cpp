// Rockets: firing at their ripple moment, the four flights clearing their row and column without
// points, chains, the held-back continue check, the clears that fire at once, and the end.
#include "scene/ItemsTestSupport.h"

#include <functional>

#include "items/PoolAddTime.h"
#include "items/PoolsBomb.h"
#include "items/PoolsRocket.h"
#include "items/Rocket.h"
#include "items/RocketFly.h"
#include "platform/render/Renderer.h"

namespace {

// Counts only live objects, so a rocket that has fired drops out of the number.
int Rockets() { return static_cast<int>(Live(PoolsRocket::instance->pooledObjects).size()); }
int Flights() { return static_cast<int>(Live(PoolsRocket::instance->rocketFlyObjects).size()); }

class RocketTest : public ItemsGame {};

struct FireCase {
    const char* name;
    int rocketRow, rocketColumn;  ///< On the row the placement completes.
    int placedColumn;             ///< The single that completes the row.
    // MiddleOfTheRow has 5 columns between 0 and 5, giving 0.5 s. Corner has 7 between 7 and 0,
    // giving 0.7 s.
    double fireAt;                ///< Seconds from the release: 0.1 s per cell between them.
};
void PrintTo(const FireCase& c, std::ostream* os) { *os << c.name; }

class RocketFire : public RocketTest, public ::testing::WithParamInterface<FireCase> {};

TEST_P(RocketFire, ARocketOnAClearedRowFiresAtItsRippleMomentAndItsFlightsEmptyItsColumnForNoPoints) {
    const FireCase c = GetParam();
    Open(8);
    const int n = Data::MATRIX_N;
    Row(c.rocketRow, {c.placedColumn});
    // Row 6 of the rocket's column stays open, so the placement completes the row alone and the
    // column is left for the flights to empty.
    Column(c.rocketColumn, {c.rocketRow, 6});
    for (int j = 0; j < n; ++j)
        if (j != c.rocketColumn) Jewel(1 + (c.rocketRow == 1), j);  // a row the flights never reach
    board().CreateRocket(c.rocketRow, c.rocketColumn);
    EXPECT_NEAR(At(c.rocketRow, c.rocketColumn).sprFront->color.a, 200.0f / 255, 1e-3) << "the jewel is dimmed";
    const int before = manager().score;
    Forget();
    PlaceSingle(c.rocketRow, c.placedColumn);
    // The flag is up from the release, well before the rocket fires, so that anything waiting on
    // flights already holds back during the ripple.
    EXPECT_TRUE(Data::isHaveRocketFly);
    EXPECT_EQ(manager().score, before + 1 + 72);
    // The two advances bracket the firing moment by 0.05 s on either side. For a rocket due at 0.5
    // s, the checks fall at 0.45 s and 0.55 s.
    t->Advance(c.fireAt - 0.05);
    EXPECT_EQ(Rockets(), 1) << "not yet";
    EXPECT_EQ(Heard("RocketsFlight9db"), 0);
    t->Advance(0.1);
    EXPECT_EQ(Rockets(), 0);
    EXPECT_EQ(Flights(), 4) << "up, left, down, right";
    EXPECT_EQ(Heard("RocketsFlight9db"), 1);
    t->Advance(1.1);
    EXPECT_EQ(Flights(), 0) << "every flight has landed";
    EXPECT_FALSE(Data::isHaveRocketFly);
    for (int i = 0; i < n; ++i) {
        EXPECT_FALSE(board().IsActiveCell(i, c.rocketColumn)) << "row " << i;
    }
    // Picks the same row as the set-up did: row 1, or row 2 if the rocket itself were on row 1.
    // The rocket's own column is left out below because a flight does clear that cell.
    const int spared = 1 + (c.rocketRow == 1);
    for (int j = 0; j < n; ++j) {
        if (j != c.rocketColumn) {
            EXPECT_TRUE(board().IsActiveCell(spared, j)) << "the flights clear only their lines";
        }
    }
    // The gain is still 1 for the placed single and 72 for the completed row.
    EXPECT_EQ(manager().score, before + 1 + 72) << "cells cleared by flights score nothing";
    EXPECT_EQ(Heard("RocketsFlight9db"), 1);
}

INSTANTIATE_TEST_SUITE_P(Rockets, RocketFire,
                         ::testing::Values(FireCase{"MiddleOfTheRow", 3, 5, 0, 0.5},
                                           // Two of its flights leave the board at once.
                                           FireCase{"Corner", 0, 0, 7, 0.7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RocketTest, AChainOfTwoRocketsRunsTheContinueCheckOnceAfterTheLastOfEightFlights) {
    Open(8);
    const int n = Data::MATRIX_N;
    // A full board but for (3, 0); the single there completes row 3 and column 0.
    for (int i = 0; i < n; ++i) Row(i, i == 3 ? std::vector<int>{0} : std::vector<int>{});
    board().CreateRocket(3, 5);  // fires up and down column 5 …
    board().CreateRocket(6, 5);  // … where it meets this one, which fires along row 6
    // The first piece is the single to be dragged. The second stays in the tray as the 3 × 3
    // square that must not fit at the end.
    std::vector<Block*> tray = Tray({0, 12});
    manager().SetScore(20);
    manager().isSaveMe = true;  // the revive was used: a stuck board ends the game at once
    Forget();
    t->DragPiece(*tray[0], 3, 0);
    // What is left free is two rows and two columns: the 3 × 3 square will fit nowhere.
    int frames = 0, most = 0;
    // Rows 3 and 6 and columns 0 and 5 end up free, with no three of either side by side. The
    // limit of 300 frames, or 5 s, turns a flag that stays up into a failure instead of an endless
    // loop.
    while (Data::isHaveRocketFly && frames < 300) {
        most = std::max(most, Flights());
        EXPECT_EQ(Heard("over"), 0) << "no continue check while a flight is in the air";
        t->Advance(1.0 / 60);
        ++frames;
    }
    EXPECT_FALSE(Data::isHaveRocketFly);
    EXPECT_EQ(Flights(), 0);
    EXPECT_EQ(Heard("RocketsFlight9db"), 2) << "the second rocket fired from the first one's flight";
    // A peak of 8 needs both sets in the air together, so the second rocket must fire before any
    // of the first four flights is gone.
    EXPECT_EQ(most, 8) << "the second rocket's four flights joined the first one's";
    EXPECT_EQ(Heard("over"), 1) << "the continue check ran once, after the last landing, and ended the game";
    for (int j = 0; j < n; ++j) {
        EXPECT_FALSE(board().IsActiveCell(6, j)) << "row 6 cleared by the second rocket";
    }
    // A further second shows that no late landing runs the check again.
    t->Advance(1.0);
    EXPECT_EQ(Heard("over"), 1);
}

struct AtOnceCase {
    const char* name;
    // Takes the fixture, so one test body can start clears through either the board or the
    // manager.
    std::function<void(ItemsGame&)> clear;
    double within;  ///< Seconds within which the clear happens.
};
void PrintTo(const AtOnceCase& c, std::ostream* os) { *os << c.name; }

class RocketAtOnce : public RocketTest, public ::testing::WithParamInterface<AtOnceCase> {};

TEST_P(RocketAtOnce, ARocketWhoseCellIsClearedWithoutARippleFiresInTheSameFrame) {
    const AtOnceCase c = GetParam();
    Open(8);
    // Column 7 stays open, so none of the five rows is complete and only the clear under test can
    // empty them.
    for (int i = 0; i < 5; ++i) Row(i, {7});
    board().CreateRocket(1, 1);
    Forget();
    c.clear(*this);
    int frames = 0;
    // The neighbour at (1, 2) tells when the clear reaches the rocket's row. The rocket is checked
    // before each step, and 600 frames, or 10 s, bound the wait.
    while (board().IsActiveCell(1, 2) && frames < 600) {
        EXPECT_EQ(Rockets(), 1) << "the rocket waits for its cell to be cleared";
        t->Advance(1.0 / 60);
        ++frames;
    }
    // A limit of 2.0 s allows 120 frames and one of 0.1 s allows 6.
    EXPECT_LE(frames / 60.0, c.within);
    // No time passes between the end of the loop and these checks, so a rocket firing even one
    // frame late would fail them.
    EXPECT_EQ(Rockets(), 0) << "fired in the frame of the clear";
    EXPECT_EQ(Flights(), 4);
    EXPECT_EQ(Heard("RocketsFlight9db"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rockets, RocketAtOnce,
    ::testing::Values(AtOnceCase{"ReviveClear", [](ItemsGame& g) { g.board().EatCellsSaveMe(0, 0); }, 2.0},
                      AtOnceCase{"RestartClear", [](ItemsGame& g) { g.manager().ResetButton(); }, 0.1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RocketTest, AtTheEndOfAGameRocketsOnTheBoardVanishUnfiredWhileFlightsInTheAirLand) {
    Open(8);
    Row(2);
    Row(5);
    board().CreateRocket(2, 2);
    board().CreateRocket(5, 5);
    // Clearing the cell directly launches the flights within the call, with no frame in between.
    // The second rocket stays on the board, which gives one of each kind when the game ends.
    board().EatCells(2, 2);  // the first fires now
    ASSERT_EQ(Flights(), 4);
    // Drops the sound of the first rocket, so the count of 0 at the end speaks for the second one
    // alone.
    Forget();
    manager().GameOverFunction();
    t->Advance(1.0 / 60);
    EXPECT_EQ(Rockets(), 0);
    EXPECT_EQ(Flights(), 4) << "flights finish their way";
    t->Advance(1.1);
    EXPECT_EQ(Flights(), 0);
    EXPECT_EQ(Heard("RocketsFlight9db"), 0) << "the rocket on the board never fired";
}

class RocketModes : public RocketTest, public ::testing::WithParamInterface<int> {};

TEST_P(RocketModes, RocketsAppearInEveryModeOnOccupiedCellsWithoutAnItem) {
    Open(GetParam());
    // Fills every other row except column 0, which leaves both free and occupied cells to choose
    // from. On a board of 8 these are rows 0, 2, 4 and 6.
    for (int i = 0; i < Data::MATRIX_N; i += 2) Row(i, {0});
    // The fixed seed makes the 400 random attempts repeatable.
    Random::Seed(7);
    for (int k = 0; k < 400; ++k) manager().CreateRocket();
    EXPECT_GT(Rockets(), 0);
    for (const auto& r : PoolsRocket::instance->pooledObjects) {
        const Cell& cell = At(r->IRocket, r->JRocket);
        EXPECT_EQ(cell.Status(), Cell::ROCKET);
        EXPECT_NEAR(cell.sprFront->color.a, 200.0f / 255, 1e-3);
    }
    // Counts marked cells rather than rockets. If two rockets shared a cell, 5 rockets would give
    // only 4 marked cells and the comparison would fail.
    int onCells = 0;
    for (int i = 0; i < Data::MATRIX_N; ++i)
        for (int j = 0; j < Data::MATRIX_N; ++j) onCells += At(i, j).IsRocket();
    EXPECT_EQ(onCells, Rockets()) << "never two on one cell";
    // The attempts must not bring in other kinds of items along with the rockets.
    EXPECT_TRUE(PoolsBomb::instance->listBomb.empty());
    EXPECT_TRUE(PoolAddTime::instance->listAddTime.empty());
}

INSTANTIATE_TEST_SUITE_P(Rockets, RocketModes, ::testing::Values(8, 9, 10, 11));

}  // namespace
