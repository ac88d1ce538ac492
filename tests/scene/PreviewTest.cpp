// What the real board world shows while a piece is held, headless: shadows under its target
// cells, cracks over the lines it would complete (and their removal), and the only-move hint.
#include <cmath>
#include <string>
#include <vector>

#include "scene/BoardWorldTest.h"

#include "items/CellShadown.h"
#include "items/CrackController.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/anim/TrackEntry.h"
#include "items/PoolCrack.h"
#include "items/Pools.h"
#include "items/PoolsCellShadown.h"
#include "items/PoolsRocket.h"
#include "items/Rocket.h"
#include "platform/core/Transform.h"
#include "support/LogCapture.h"

namespace {

/// Jewel of the held piece; the board is jewel 1.
constexpr int PIECE = 4;

class PreviewWorld : public BoardWorldTest {
protected:
    // The base set-up has to run before the board is loaded. Loading size 8 is what makes the
    // literal 8 in the loops of this fixture and its tests right.
    void SetUp() override {
        BoardWorldTest::SetUp();
        LoadBuilt(8);
    }
    void TearDown() override {
        // The pause flag is static and outlives a test. The shadow test leaves it set, so without
        // this line the next test would start paused.
        Data::isPauseGame = false;
        BoardWorldTest::TearDown();
    }
    /// Fills `rows` and `columns` with jewel 1 but for the cells of `free`.
    static void Fill(const std::vector<int>& rows, const std::vector<int>& columns, const std::vector<BPoint>& free) {
        // Cells where a filled row and column cross are simply set twice.
        Cells& board = *Cells::instance;
        for (int r : rows)
            for (int j = 0; j < 8; ++j) board.SetActiveCell(true, 1, 1, r, j);
        for (int c : columns)
            for (int i = 0; i < 8; ++i) board.SetActiveCell(true, 1, 1, i, c);
        // Freeing comes last so that it wins over the lines filled above. With both line lists
        // empty, the call only frees cells.
        for (const BPoint& p : free) board.SetActiveCell(false, 0, 0, p.x, p.y);
    }
    static Vec3 World(int i, int j) { return At(i, j).transform().position(); }
    // Compares x and y only, because the things laid over a cell have a z of their own.
    static bool Near(Vec3 a, Vec3 b) { return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f; }
    /// Cracks handed out over cell (i, j), all checked to be of the piece's colour.
    static int CracksOver(int i, int j) {
        // The result can be 2, since a cell where a completed row and column cross gets one crack
        // from each. Empty references in the list are skipped before they are followed.
        int found = 0;
        for (const Ref<CrackController>& crack : PoolCrack::instance->currentObjects)
            if (crack && Near(crack->transform().position(), World(i, j))) {
                EXPECT_NEAR(crack->transform().position().z, -0.2f, 1e-5);
                // There may be no current entry on track 0, so the pointer is tested before its
                // animation name is read.
                const TrackEntry* playing = crack->mSkeletonGraphic->state().GetCurrent(0);
                EXPECT_TRUE(playing && playing->animation().name == "purple") << "the piece's colour";
                ++found;
            }
        return found;
    }
};

// A held piece over target cells: the rows and columns it would complete.
struct LineCase {
    const char* name;
    std::vector<int> rows, columns;  ///< Full lines but for the target cells.
    std::vector<BPoint> target;
    // The lines expected to crack, which can be fewer than the filled ones when a target leaves a
    // line incomplete.
    std::vector<int> crackedRows, crackedColumns;
    std::vector<BPoint> holes = {};  ///< Further free cells in those lines.
};

// GoogleTest finds this by overload and prints the case name in failure messages instead of the
// raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class PreviewLines : public PreviewWorld, public ::testing::WithParamInterface<LineCase> {};

TEST_P(PreviewLines, CompletedLinesShowCracksAndTheResetBringsTheJewelsBack) {
    const LineCase& c = GetParam();
    Fill(c.rows, c.columns, c.target);
    // Passing no lines fills nothing and only opens the extra holes, which keep their lines from
    // being completed by the target.
    Fill({}, {}, c.holes);
    Cells& board = *Cells::instance;
    board.CheckAbilitySpriteCells(c.target, PIECE);

    auto inRow = [&](int i) { return std::count(c.crackedRows.begin(), c.crackedRows.end(), i) > 0; };
    auto inColumn = [&](int j) { return std::count(c.crackedColumns.begin(), c.crackedColumns.end(), j) > 0; };
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            // In RowAndColumnCrossTwice, cell (2, 6) expects 2 cracks, (2, 0) and (0, 6) expect 1,
            // and (5, 5) expects 0.
            const int expected = (inRow(i) ? 1 : 0) + (inColumn(j) ? 1 : 0);
            EXPECT_EQ(CracksOver(i, j), expected) << "cell " << i << "," << j;
            // A cracked cell shows the net sprite even when it is occupied, because the crack
            // stands in for its jewel. Cells without a crack show jewel 1 if occupied and the net
            // if free.
            const SpritePtr& shown = expected > 0 || !board.IsActiveCell(i, j) ? Net() : Jewel(1);
            EXPECT_EQ(Face(i, j).sprite, shown) << "cell " << i << "," << j;
        }
    // A target cell is marked as previewed while the board still counts it as free, so the two
    // states are checked separately.
    for (const BPoint& p : c.target) EXPECT_TRUE(At(p.x, p.y).IsAbilityFull());
    EXPECT_FALSE(board.IsActiveCell(c.target[0].x, c.target[0].y)) << "a preview occupies nothing";

    // The reset gets the same list as the check, so that the marks on those target cells are taken
    // back too.
    board.ResetAbilitySpriteCells(c.target);
    EXPECT_TRUE(PoolCrack::instance->currentObjects.empty());
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            EXPECT_EQ(Face(i, j).sprite, board.IsActiveCell(i, j) ? Jewel(1) : Net()) << "cell " << i << "," << j;
    for (const BPoint& p : c.target) EXPECT_FALSE(At(p.x, p.y).IsAbilityFull());
}

// In OneShortCompletesNothing the target covers (5, 1) and (4, 1), but row 5 still lacks (5, 2)
// and column 1 still lacks (0, 1), so no line cracks. In OnlyTheCompletedOfTwoRows the target
// completes row 0 at (0, 0), while row 1 is otherwise empty.
INSTANTIATE_TEST_SUITE_P(
    Preview, PreviewLines,
    ::testing::Values(LineCase{"RowThree", {3}, {}, {{3, 5, 1}, {3, 6, 1}}, {3}, {}},
                      LineCase{"RowAndColumnCrossTwice", {2}, {6}, {{2, 6, 1}, {3, 6, 1}}, {2}, {6}},
                      LineCase{"OnlyTheCompletedOfTwoRows", {0}, {}, {{0, 0, 1}, {1, 0, 1}}, {0}, {}},
                      LineCase{"OneShortCompletesNothing", {5}, {1}, {{5, 1, 1}, {4, 1, 1}}, {}, {}, {{5, 2, 1}, {0, 1, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewWorld, MovingOneCellOffTheLineRestoresItsJewelsAndCalmsItsRocket) {
    Cells& board = *Cells::instance;
    Fill({3}, {}, {{3, 7, 1}});
    // The rocket is placed by hand, so its position and the status of its cell are both set here.
    // The preview has to find it through cell (3, 0) of the line.
    Rocket* rocket = PoolsRocket::instance->GetRocket();
    rocket->SetTranform(World(3, 0) - Vec3{0, 0, 0.3f}, 3, 0);
    At(3, 0).SetStatus(Cell::ROCKET);
    // The first target fills the gap at (3, 7) and completes row 3. The second is one row further
    // on and completes nothing, yet shares (4, 7) with the first.
    const std::vector<BPoint> over{{3, 7, 1}, {4, 7, 1}};
    const std::vector<BPoint> above{{4, 7, 1}, {5, 7, 1}};

    board.CheckAbilitySpriteCells(over, PIECE);
    EXPECT_TRUE(rocket->isShake) << "an item in the line shakes";
    EXPECT_EQ(Face(3, 2).sprite, Net());
    // The old target is reset before the new one is checked, so what is seen afterwards belongs to
    // the second target alone.
    board.ResetAbilitySpriteCells(over);
    board.CheckAbilitySpriteCells(above, PIECE);
    EXPECT_FALSE(rocket->isShake);
    EXPECT_TRUE(PoolCrack::instance->currentObjects.empty());
    // Stops before column 7, which is the hole and has no jewel to restore.
    for (int j = 0; j < 7; ++j) EXPECT_EQ(Face(3, j).sprite, Jewel(1)) << j;
    EXPECT_FALSE(At(3, 7).IsAbilityFull()) << "the cell left behind is free again";
}

TEST_F(PreviewWorld, ResetBeforeAnyTargetDoesNothing) {
    Cells& board = *Cells::instance;
    Fill({1}, {}, {{1, 4, 1}});
    board.CheckAbilitySpriteCells({{1, 4, 1}}, PIECE);
    board.ResetAbilitySpriteCells({});
    // Eight cracks are one for each cell of row 1, the free target cell included.
    EXPECT_EQ(PoolCrack::instance->currentObjects.size(), 8u) << "the standing preview is untouched";
}

TEST_F(PreviewWorld, ShadowsAreFaintJewelsUnderTheTargetCellsAndNoneWhilePaused) {
    Cells& board = *Cells::instance;
    PoolsCellShadown& pool = *PoolsCellShadown::instance;
    const std::vector<BPoint> target{{0, 0, 1}, {0, 1, 1}, {1, 0, 1}};
    board.SetSuggests(0.7f, target, PIECE);
    // This has to stop the test on a mismatch, because the loop below indexes the pool by target
    // position and expects both in the same order.
    ASSERT_EQ(pool.pooledObjectsSuggest.size(), target.size());
    for (size_t k = 0; k < target.size(); ++k) {
        const CellShadown& s = *pool.pooledObjectsSuggest[k];
        const Vec3 cell = World(target[k].x, target[k].y);
        EXPECT_EQ(s.transform().position(), (cell - Vec3{0, 0, 0.1f}));
        EXPECT_NEAR(s.transform().localScale.x, 0.7f * Data::scaleBlockTypeGame, 1e-5);
        EXPECT_EQ(s.spr->sprite, Jewel(PIECE));
        EXPECT_EQ(s.spr->color, (Color{1, 1, 1, 111.0f / 255}));
        EXPECT_EQ(s.gameObject().parent(), &pool.gameObject());
    }
    // Emptying the pool first means that an empty list after the paused call proves that the call
    // added nothing.
    pool.ResetSuggest();
    Data::isPauseGame = true;
    board.SetSuggests(0.7f, target, PIECE);
    EXPECT_TRUE(pool.pooledObjectsSuggest.empty());
}

TEST_F(PreviewWorld, OnlyMoveMarkersStandOverTheCellsUntilReset) {
    Cells& board = *Cells::instance;
    const std::vector<BPoint> move{{6, 5, 1}, {6, 6, 1}, {7, 5, 1}};
    board.SetUnique(move);
    ASSERT_EQ(board.listUnique.size(), move.size());
    for (size_t k = 0; k < move.size(); ++k) {
        const GameObject& marker = *board.listUnique[k];
        EXPECT_EQ(marker.name, "Suggest");
        EXPECT_EQ(marker.parent(), &board.gameObject());
        EXPECT_EQ(marker.transform.position(), (World(move[k].x, move[k].y) - Vec3{0, 0, 0.05f}));
        EXPECT_NEAR(marker.transform.localScale.x, Data::scaleBlockTypeGame, 1e-5);
    }
    // The references are copied because the reset empties the board's own list. Each copy turns
    // false once its object is destroyed, which is checked one frame later.
    const std::vector<Ref<GameObject>> shown = board.listUnique;
    board.ResetUnique();
    EXPECT_TRUE(board.listUnique.empty());
    Advance(FRAME);
    for (const Ref<GameObject>& marker : shown) EXPECT_FALSE(marker) << "destroyed at once";
    board.ResetUnique();  // nothing left: harmless
}

TEST_F(PreviewWorld, OffBoardTargetsAreLoggedAndSkipped) {
    Cells& board = *Cells::instance;
    // The capture must exist before the calls that log.
    LogCapture log(LogCapture::Keep::WarningsAndErrors);
    Fill({7}, {}, {{7, 7, 1}});
    // Rows run from 0 to 7, so (8, 7) lies just outside while (7, 7) still completes row 7. Each
    // call has to skip the bad cell and go on with the good one.
    const std::vector<BPoint> target{{7, 7, 1}, {8, 7, 1}};
    board.SetSuggests(0.7f, target, PIECE);
    board.CheckAbilitySpriteCells(target, PIECE);
    EXPECT_EQ(PoolCrack::instance->currentObjects.size(), 8u) << "row 7 still previews";
    board.ResetAbilitySpriteCells(target);
    board.SetUnique(target);
    EXPECT_EQ(board.listUnique.size(), 1u);
    EXPECT_EQ(PoolsCellShadown::instance->pooledObjectsSuggest.size(), 1u);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "cell (8, 7) is not on the board"));
}

}  // namespace
