// Line clearing on the real board world, headless: which lines a placement completes, their
// points, sounds and label, the clear rippling out from the placed squares, the items on cleared
// cells, and the whole-board and single-cell clears.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "scene/BoardWorldTest.h"

#include "audio/SoundManager.h"
#include "items/Bomb.h"
#include "items/CellShadown.h"
#include "items/PoolAddTime.h"
#include "items/PoolCrack.h"
#include "items/Pools.h"
#include "items/PoolsBomb.h"
#include "items/PoolsCellShadown.h"
#include "items/PoolsRocket.h"
#include "items/Rocket.h"
#include "items/ScoreAndEffect.h"
#include "items/TimeAdd.h"
#include "platform/core/Transform.h"
#include "play/Manager.h"
#include "support/LogCapture.h"

namespace {

/// Jewel of the placed piece in every case; the board around it is jewel 1.
constexpr int PIECE = 3;

// Fixture for the line-clearing tests. A test loads a board with LoadBuilt, lays it out with
// Prepare, calls CheckFullCells to find and score the lines and then EatCells to free them.
// ShadowOver and BurstOver find the effects by position, so a test can ask what is seen over a
// cell at a given time.
class LinesWorld : public BoardWorldTest {
protected:
    void SetUp() override {
        // The base set-up comes first. The values changed after it are static and outlive a test,
        // so each test starts from the same ones: a help count under which points are given (the
        // tutorial test uses 2 instead), no rocket in flight, and a reset erase sound, since the
        // tests expect the clear sound by its exact name.
        BoardWorldTest::SetUp();
        savedHelp = Data::countHelp;
        Data::countHelp = 4;
        Data::isHaveRocketFly = false;
        SoundManager::resetSoundErase();
    }
    void TearDown() override {
        // Puts back the help count saved in SetUp, which also undoes the value a test wrote over
        // it. The rocket flag is dropped because CheckFullCells raises it when a cleared line
        // holds a rocket.
        Data::countHelp = savedHelp;
        Data::isHaveRocketFly = false;
        BoardWorldTest::TearDown();
    }

    /// Fills `rows` and `columns` with jewel 1, leaves the cells of `placed` free, then places
    /// them as the piece would (status 1, jewel PIECE). Clears the sounds recorded so far.
    void Prepare(const std::vector<int>& rows, const std::vector<int>& columns, const std::vector<BPoint>& placed) {
        Cells& board = *Cells::instance;
        const int n = Data::MATRIX_N;
        for (int r : rows)
            for (int j = 0; j < n; ++j) board.SetActiveCell(true, 1, 1, r, j);
        for (int c : columns)
            for (int i = 0; i < n; ++i) board.SetActiveCell(true, 1, 1, i, c);
        // A placed square usually lies in a row or column just filled, so it is emptied before the
        // piece is put on it. With row 3, column 5 and square (3, 5), the cell gets jewel 1 twice,
        // is freed, and ends with jewel 3.
        for (const BPoint& p : placed) board.SetActiveCell(false, 0, 0, p.x, p.y);
        board.SetActiveCells(true, PIECE, placed);
        Sounds();
    }
    static Vec3 World(int i, int j) { return At(i, j).transform().position(); }
    // Compares x and y and leaves out z, because effects lie at another depth than their cell: a
    // clearing shadow is expected at z -0.1.
    static bool Near(Vec3 a, Vec3 b) { return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f; }

    /// The clearing shadow now shown over cell (i, j), or nullptr.
    static CellShadown* ShadowOver(int i, int j) {
        // The pool's children can include shadows that are switched off or about to be destroyed,
        // so being a child at the right place is not enough to count as shown.
        for (const auto& child : PoolsCellShadown::instance->gameObject().children()) {
            auto* s = child->GetComponent<CellShadown>();
            if (s && child->activeSelf() && !child->isDestroying() && Near(child->transform.position(), World(i, j)))
                return s;
        }
        return nullptr;
    }
    /// The break effect of colour `id` now playing over cell (i, j), or nullptr.
    static GameObject* BurstOver(int i, int j, int id) {
        // A burst is recognised by its object's name, which is the colour id in decimal: jewel 3
        // over a cell is a child called "3" at that position. A burst of another colour there does
        // not match, so the tests check colour and place together.
        for (const auto& child : Pools::instance->gameObject().children())
            if (child->name == std::to_string(id) && !child->isDestroying() &&
                Near(child->transform.position(), World(i, j)))
                return child.get();
        return nullptr;
    }
    static TextMesh& LabelText(int id) { return *ScoreAndEffect::instance->txtScores[static_cast<size_t>(id)]; }
    static GameObject& Label(int id) { return *ScoreAndEffect::instance->scores[static_cast<size_t>(id)]; }
    /// A play controller in the scene to take the points, holding `score` already; its Start
    /// never runs because no frame follows in the tests that use it.
    static Manager& Controller(int score) {
        auto* manager = GameObject::Create("Manager")->AddComponent<Manager>();
        manager->score = score;
        return *manager;
    }

    int savedHelp = 0;
};

// One placement: the lines it completes, their bonus and praise, where the label shows.
struct ScoreCase {
    // Also becomes the test's name suffix, so it must be unique in the suite and made of letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    int mode;
    std::vector<int> rows, columns;  ///< Full lines but for the placed squares.
    std::vector<BPoint> placed;
    int lines;
    // Points for the lines alone. The point per placed square is not in it: the test adds that to
    // the expected score.
    int bonus;
    const char* praise;               ///< "" for none.
    std::vector<BPoint> labelOver;    ///< The placed squares that lie in a cleared line.
};

// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of the bytes of the struct.
void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

class LinesScore : public LinesWorld, public ::testing::WithParamInterface<ScoreCase> {};

// Points, sounds and label are checked between CheckFullCells and EatCells with no frame run, so
// they must all come from the first call, at once. EatCells is then checked for what it frees.
TEST_P(LinesScore, PlacementScoresItsLinesAndLabelsThemOverItsSquaresInThem) {
    const ScoreCase& c = GetParam();
    LoadBuilt(c.mode);
    Prepare(c.rows, c.columns, c.placed);
    Cells& board = *Cells::instance;
    const int squares = static_cast<int>(c.placed.size());
    // Starting from the piece's own points shows that the bonus is added to the score and does not
    // replace it: three squares and one row give 3 + 72 = 75.
    Manager& manager = Controller(squares);  // the piece has added a point per square

    EXPECT_EQ(board.CheckFullCells(c.placed, PIECE), c.lines);
    EXPECT_EQ(manager.score, squares + c.bonus);
    // The whole list is compared, so order and number count too: even six lines at once make one
    // clear sound and one praise.
    std::vector<std::string> expected{"JewelExplose1"};
    if (*c.praise) expected.emplace_back(c.praise);
    EXPECT_EQ(Sounds(), expected) << "the clear sound, then the praise once";

    GameObject& label = Label(PIECE);
    ASSERT_TRUE(label.activeSelf());
    EXPECT_EQ(LabelText(PIECE).text, std::to_string(c.bonus));
    Vec3 sum{0, 0, 0};
    // The label belongs at the mean position of the squares inside cleared lines. For the corner
    // piece these are (2, 3) and (2, 4), so it sits halfway between columns 3 and 4 in row 2;
    // counting (3, 4) as well would pull it up and to the side.
    for (const BPoint& p : c.labelOver) sum = sum + World(p.x, p.y);
    const float x = sum.x / static_cast<float>(c.labelOver.size());
    const float y = sum.y / static_cast<float>(c.labelOver.size());
    // The pop-up lifts a one-line label by 0.1 and keeps a praised one inside the screen.
    const Vec3 shown = c.lines == 1 ? Vec3{x, y + 0.1f, -3} : Vec3{ScoreAndEffect::PosXLimit(c.lines - 2, x), y, -3};
    EXPECT_NEAR(label.transform.position().x, shown.x, 1e-4);
    EXPECT_NEAR(label.transform.position().y, shown.y, 1e-4);
    EXPECT_NEAR(label.transform.position().z, -3, 1e-4);

    board.EatCells(c.placed, PIECE);
    const int n = Data::MATRIX_N;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // Prepare fills nothing but the full lines and the piece, so after the clear the one
            // kind of cell still occupied is a placed square outside the lines. In the corner case
            // that is (3, 4), while row 2 is empty.
            const bool placedOutside =
                std::count(c.placed.begin(), c.placed.end(), BPoint(i, j, 1)) &&
                !std::count(c.labelOver.begin(), c.labelOver.end(), BPoint(i, j, 1));
            EXPECT_EQ(board.IsActiveCell(i, j), placedOutside) << "cell " << i << "," << j << " right after the clear";
            EXPECT_FALSE(At(i, j).IsAbilityEat);
        }
}

// The bonus follows from the number of lines, not from the board size or the squares placed: 72,
// 216, 432, 864 and 1440 for one to five, and 1440 again for six. A row and a column that cross
// count as two lines, so the 3 by 3 block completing rows 3 to 5 and columns 3 to 5 makes six.
INSTANTIATE_TEST_SUITE_P(
    Lines, LinesScore,
    ::testing::Values(
        ScoreCase{"RowByThreeSquares", 8, {2}, {}, {{2, 3, 1}, {2, 4, 1}, {2, 5, 1}}, 1, 72, "",
                  {{2, 3, 1}, {2, 4, 1}, {2, 5, 1}}},
        ScoreCase{"CornerLabelsOnlyItsSquaresInTheRow", 8, {2}, {}, {{2, 3, 1}, {2, 4, 1}, {3, 4, 1}}, 1, 72, "",
                  {{2, 3, 1}, {2, 4, 1}}},
        ScoreCase{"RowAndColumnThroughOneSquareAreTwo", 8, {4}, {6}, {{4, 6, 1}, {5, 6, 1}}, 2, 216, "sound_good",
                  {{4, 6, 1}, {5, 6, 1}}},
        ScoreCase{"TenByTenRowEarnsTheSame", 10, {9}, {}, {{9, 0, 1}, {9, 1, 1}}, 1, 72, "", {{9, 0, 1}, {9, 1, 1}}},
        ScoreCase{"ThreeRowsByABar", 8, {0, 1, 2}, {}, {{0, 7, 1}, {1, 7, 1}, {2, 7, 1}}, 3, 432, "sound_great",
                  {{0, 7, 1}, {1, 7, 1}, {2, 7, 1}}},
        ScoreCase{"FourBySquare", 10, {5, 6}, {0, 1}, {{5, 0, 1}, {5, 1, 1}, {6, 0, 1}, {6, 1, 1}}, 4, 864,
                  "sound_amazing", {{5, 0, 1}, {5, 1, 1}, {6, 0, 1}, {6, 1, 1}}},
        ScoreCase{"SixCountAsFive", 8, {3, 4, 5}, {3, 4, 5},
                  {{3, 3, 1}, {3, 4, 1}, {3, 5, 1}, {4, 3, 1}, {4, 4, 1}, {4, 5, 1}, {5, 3, 1}, {5, 4, 1}, {5, 5, 1}}, 6,
                  1440, "sound_exilent",
                  {{3, 3, 1}, {3, 4, 1}, {3, 5, 1}, {4, 3, 1}, {4, 4, 1}, {4, 5, 1}, {5, 3, 1}, {5, 4, 1}, {5, 5, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinesWorld, PlacementThatCompletesNothingScoresNothingAndShowsNothing) {
    LoadBuilt(8);
    Prepare({}, {}, {{3, 3, 1}, {3, 4, 1}});
    // Prepare has just emptied the sound record, so any sound found after this call would come
    // from the check itself.
    EXPECT_EQ(Cells::instance->CheckFullCells({{3, 3, 1}, {3, 4, 1}}, PIECE), 0);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_FALSE(Label(PIECE).activeSelf());
    EXPECT_TRUE(Cells::instance->IsActiveCell(3, 3));
}

TEST_F(LinesWorld, EveryCountOutsideOneToFourScoresAndPraisesAsFive) {
    LoadBuilt(8);
    struct Case {
        // Here `row` is a number of completed lines, not a row index of the board.
        int row, bonus;
        const char* praise;
    };
    for (const Case& c : {Case{1, 72, ""}, Case{4, 864, "sound_amazing"}, Case{5, 1440, "sound_exilent"},
                          Case{0, 1440, "sound_exilent"}, Case{-3, 1440, "sound_exilent"}}) {
        SCOPED_TRACE(c.row);
        LogCapture quiet;
        // GetScore plays the praise itself, so the record is emptied before each case. The clear
        // sound is not part of it, which is why a count of 1 leaves the list empty.
        Sounds();
        EXPECT_EQ(Cells::instance->GetScore(c.row), c.bonus);
        EXPECT_EQ(Sounds(), *c.praise ? std::vector<std::string>{c.praise} : std::vector<std::string>{});
    }
}

TEST_F(LinesWorld, DuringTheTutorialTheLabelStillShowsTheBonusAndPraisesOnce) {
    // Replaces the fixture's value before the board is loaded; TearDown restores the one saved in
    // SetUp.
    Data::countHelp = 2;
    LoadBuilt(8);
    Prepare({4}, {6}, {{4, 6, 1}, {5, 6, 1}});
    const Manager& manager = Controller(0);
    EXPECT_EQ(Cells::instance->CheckFullCells({{4, 6, 1}, {5, 6, 1}}, PIECE), 2);
    EXPECT_EQ(manager.score, 0) << "no points in the tutorial";
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"JewelExplose1", "sound_good"}));
    EXPECT_EQ(LabelText(PIECE).text, "216");
}

// The ripple: row 3 and column 5 cleared by the squares (3,6), (3,5), (4,5) in that order. The
// first square in that order to reach a cell along its line sets the cell's delay: the row sweep
// of (3,6) reaches all of row 3, the column sweep of (3,5) the rest of column 5.
struct RippleCase {
    const char* name;
    int i, j;
    double seconds;  ///< 0.1 s per cell of distance.
};

void PrintTo(const RippleCase& c, std::ostream* os) { *os << c.name; }

class LinesRipple : public LinesWorld, public ::testing::WithParamInterface<RippleCase> {};

// A cleared cell is free for play at once, while its looks lag behind. The cell is probed 0.04 s
// before and 0.04 s after its moment: for the left end of the row, due at 0.6 s, that is at 0.56 s
// and 0.64 s.
TEST_P(LinesRipple, ClearedCellIsFreeAtOnceAndItsEffectsFollowAtItsDistance) {
    const RippleCase& c = GetParam();
    LoadBuilt(8);
    Advance(1.4);  // the fade-in is over
    const std::vector<BPoint> placed{{3, 6, 1}, {3, 5, 1}, {4, 5, 1}};
    Prepare({3}, {5}, placed);
    Cells& board = *Cells::instance;
    // The masks must be on beforehand, or the check that the ripple switches them off would prove
    // nothing.
    board.SetSpriteMask(true);
    // Read before the clear and used just in the failure message. Filler cells were laid with
    // jewel 1 and placed ones with jewel 3, yet the shadow must show the piece's jewel in both
    // cases.
    const int jewel = At(c.i, c.j).IdSprite;
    ASSERT_EQ(board.CheckFullCells(placed, PIECE), 2);
    board.EatCells(placed, PIECE);

    EXPECT_FALSE(board.IsActiveCell(c.i, c.j));
    EXPECT_EQ(Face(c.i, c.j).sprite, Net());
    // The first square has no waiting time to look into, and 0 - 0.04 would be a negative advance;
    // its effects are due within one frame.
    if (c.seconds > 0) {
        Advance(c.seconds - 0.04);
        const CellShadown* shadow = ShadowOver(c.i, c.j);
        ASSERT_NE(shadow, nullptr) << "the jewel stays seen until the ripple arrives";
        EXPECT_EQ(shadow->spr->sprite, Jewel(PIECE)) << "in the piece's colour, not the cell's " << jewel;
        EXPECT_EQ(shadow->spr->color, Color::White());
        EXPECT_NEAR(shadow->transform().position().z, -0.1f, 1e-5);
        EXPECT_EQ(BurstOver(c.i, c.j, PIECE), nullptr);
        EXPECT_TRUE(At(c.i, c.j).spriteMask->enabled());
        Advance(0.08);
    } else {
        Advance(FRAME);
    }
    EXPECT_EQ(ShadowOver(c.i, c.j), nullptr);
    EXPECT_NE(BurstOver(c.i, c.j, PIECE), nullptr);
    EXPECT_FALSE(At(c.i, c.j).spriteMask->enabled());
}

// A cleared cell's burst, shadow removal and mask change fall due at one moment: the shadow
// wiped before it (a drag while paused wipes every shadow) leaves the other two on time.
TEST_F(LinesWorld, AClearedCellsBurstAndMaskKeepTheirMomentWhenItsShadowIsWipedFirst) {
    LoadBuilt(8);
    Advance(1.4);
    const std::vector<BPoint> placed{{3, 5, 1}};
    Prepare({3}, {}, placed);
    Cells& board = *Cells::instance;
    board.SetSpriteMask(true);
    ASSERT_EQ(board.CheckFullCells(placed, PIECE), 1);
    board.EatCells(placed, PIECE);
    Advance(0.1);
    // At 0.1 s the shadow over (3, 2) still has 0.2 s to go. Wiping it must neither cancel the
    // burst and the mask change nor bring them forward, so the next looks are at 0.26 s and 0.34
    // s, either side of 0.3 s.
    PoolsCellShadown::instance->PoolObjectChild();
    Advance(0.16);  // cell (3, 2) is 3 cells away: 0.3 s
    EXPECT_EQ(ShadowOver(3, 2), nullptr);
    EXPECT_EQ(BurstOver(3, 2, PIECE), nullptr);
    EXPECT_TRUE(At(3, 2).spriteMask->enabled());
    Advance(0.08);
    EXPECT_NE(BurstOver(3, 2, PIECE), nullptr);
    EXPECT_FALSE(At(3, 2).spriteMask->enabled());
}

// Order decides, not nearness: (3, 0) is 5 cells from (3, 5) but 6 from (3, 6), which comes first,
// so it waits 0.6 s. Placed squares wait as well: (3, 5) is one cell from (3, 6), and (4, 5) one
// from (3, 5). The column's ends, rows 0 and 7, are 3 and 4 cells from (3, 5).
INSTANTIATE_TEST_SUITE_P(Lines, LinesRipple,
                         ::testing::Values(RippleCase{"FirstSquareAtOnce", 3, 6, 0.0},
                                           RippleCase{"SecondSquareFromTheFirst", 3, 5, 0.1},
                                           RippleCase{"RowLeftEnd", 3, 0, 0.6},
                                           RippleCase{"RowRightEnd", 3, 7, 0.1},
                                           RippleCase{"ThirdSquareFromTheSecondsColumn", 4, 5, 0.1},
                                           RippleCase{"ColumnBottom", 0, 5, 0.3},
                                           RippleCase{"ColumnTop", 7, 5, 0.4}),
                         [](const auto& info) { return std::string(info.param.name); });

// An item on a cleared cell, 0.3 s from the placed square: it reacts at that moment.
struct ItemCase {
    const char* name;
    int mode;
    int status;
};

void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

class LinesItems : public LinesWorld, public ::testing::WithParamInterface<ItemCase> {};

// The item sits on (0, 5), three cells from the placed square (3, 5), so it is due at 0.3 s. The
// looks at 0.26 s and 0.56 s show it waiting and then reacting.
TEST_P(LinesItems, ItemOnAClearedCellReactsAtItsRippleMoment) {
    const ItemCase& c = GetParam();
    LoadBuilt(c.mode);
    const std::vector<BPoint> placed{{3, 5, 1}};
    Prepare({}, {5}, placed);
    Cells& board = *Cells::instance;
    // The 0.3 here is an offset in depth from the cell and has nothing to do with the ripple's 0.3
    // s.
    const Vec3 at = World(0, 5) - Vec3{0, 0, 0.3f};
    Rocket* rocket = nullptr;
    Bomb* bomb = nullptr;
    TimeAdd* bonus = nullptr;
    // One of the three pointers is set, according to the case, and the null ones skip their checks
    // further down.
    if (c.status == Cell::ROCKET) (rocket = PoolsRocket::instance->GetRocket())->SetTranform(at, 0, 5);
    if (c.status == Cell::BOMB) (bomb = PoolsBomb::instance->GetObjectForType())->SetTranform(at, 0, 5);
    if (c.status == Cell::ADD_TIME) (bonus = PoolAddTime::instance->GetObjectForType())->SetTranform(at, 0, 5);
    // Has to follow Prepare, which gave this cell status 1 when it filled the column.
    At(0, 5).SetStatus(c.status);
    Sounds();

    ASSERT_EQ(board.CheckFullCells(placed, PIECE), 1);
    EXPECT_EQ(Data::isHaveRocketFly, c.status == Cell::ROCKET) << "set while the lines are found";
    board.EatCells(placed, PIECE);
    // Drops the sounds of the clear itself, so that what is heard later belongs to the item.
    Sounds();
    if (bomb) {
        EXPECT_TRUE(bomb->IsEat) << "defused at once";
    }
    if (bonus) {
        EXPECT_TRUE(bonus->IsEat) << "stops counting at once";
    }

    Advance(0.26);
    if (rocket) {
        EXPECT_TRUE(PoolsRocket::instance->rocketFlyObjects.empty());
    }
    if (bomb) {
        // The bomb is already marked as eaten but stays in the pool's list until the ripple
        // reaches it.
        EXPECT_EQ(PoolsBomb::instance->listBomb.size(), 1u);
    }
    if (bonus) {
        EXPECT_NEAR(bonus->transform().position().y, at.y, 1e-5);
    }
    EXPECT_TRUE(Sounds().empty());

    // Runs well past the due moment, to 0.56 s in total, because the time bonus needs time to
    // travel the 0.1 it is checked for.
    Advance(0.3);
    if (rocket) {
        EXPECT_EQ(PoolsRocket::instance->rocketFlyObjects.size(), 4u);
        EXPECT_EQ(Sounds(), std::vector<std::string>{"RocketsFlight9db"});
    }
    if (bomb) {
        EXPECT_TRUE(PoolsBomb::instance->listBomb.empty());
        EXPECT_EQ(Sounds(), std::vector<std::string>{"boomEat"});
    }
    if (bonus) {
        EXPECT_GT(bonus->transform().position().y, at.y + 0.1f) << "on its way to the clock";
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LinesItems,
                         ::testing::Values(ItemCase{"RocketFires", 8, Cell::ROCKET},
                                           ItemCase{"BombIsRemoved", 11, Cell::BOMB},
                                           ItemCase{"TimeBonusFlies", 9, Cell::ADD_TIME}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinesWorld, RestartClearEmptiesTheWholeBoardAtOnceInEachCellsOwnColour) {
    LoadBuilt(8);
    Cells& board = *Cells::instance;
    EXPECT_FALSE(board.EatCells()) << "nothing to clear";
    Sounds();
    // Neighbouring cells get different jewels, ids 0 to 5, so a clear that used one colour for the
    // whole board would fail: (3, 4) must burst as 7 % 6 = 1.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) board.SetActiveCell(true, (i + j) % 6, 1, i, j);
    EXPECT_TRUE(board.EatCells());
    EXPECT_EQ(Sounds(), std::vector<std::string>{"erase"});
    Advance(FRAME);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            EXPECT_FALSE(board.IsActiveCell(i, j));
            EXPECT_NE(BurstOver(i, j, (i + j) % 6), nullptr) << i << "," << j;
            EXPECT_EQ(ShadowOver(i, j), nullptr) << "with no ripple the shadow is never seen";
        }
}

TEST_F(LinesWorld, PassingRocketClearsOneOccupiedCellWithoutPointsOrLines) {
    LoadBuilt(8);
    Cells& board = *Cells::instance;
    // With no gap given, row 2 is complete from the start, so this also shows that the single-cell
    // clear does not look for full lines.
    Prepare({2}, {}, {});
    // A jewel unlike the row's own lets the burst be matched to this very cell.
    board.SetActiveCell(true, 4, 1, 2, 2);
    board.EatCells(2, 2);
    board.EatCells(5, 5);  // empty: nothing
    Advance(FRAME);
    EXPECT_FALSE(board.IsActiveCell(2, 2));
    EXPECT_NE(BurstOver(2, 2, 4), nullptr);
    EXPECT_EQ(BurstOver(5, 5, 0), nullptr);
    EXPECT_TRUE(board.IsActiveCell(2, 3)) << "the rest of the row stays";
    EXPECT_FALSE(Label(4).activeSelf());
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(LinesWorld, OffBoardSquaresAreLoggedAndTheRestIsScored) {
    LoadBuilt(8);
    Prepare({1}, {}, {{1, 0, 1}});
    LogCapture log(LogCapture::Keep::WarningsAndErrors);
    // Row 8 is one past the last row of this board and row -1 one before the first. Only (1, 0)
    // counts, and it completes row 1, hence one line. EatCells gets the same list, so it has to
    // cope with both stray squares too.
    const std::vector<BPoint> placed{{8, 0, 1}, {1, 0, 1}, {-1, 3, 1}};
    EXPECT_EQ(Cells::instance->CheckFullCells(placed, PIECE), 1);
    Cells::instance->EatCells(placed, PIECE);
    EXPECT_FALSE(Cells::instance->IsActiveCell(1, 7));
    EXPECT_TRUE(log.Contains(Log::Level::Error, "Cells::CheckFullCells: cell (8, 0) is not on the board"));
    EXPECT_TRUE(log.Contains(Log::Level::Error, "cell (-1, 3) is not on the board"));
}

}  // namespace
