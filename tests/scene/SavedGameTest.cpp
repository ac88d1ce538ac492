// The saved game: written when the app goes to the background, restored when the play scene of
// the same mode starts again, and a stored snapshot read as outside input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/Block.h"
#include "board/Cell.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "items/PoolsRocket.h"
#include "items/Rocket.h"
#include "platform/core/GameObject.h"
#include "play/Manager.h"
#include "store/PlayerPrefs.h"
#include "support/LogCapture.h"
#include "support/TestGame.h"

namespace {

using Utilities::PlayerPrefs;

// Collects the live pieces. An entry can be empty or refer to a block whose object is already
// being destroyed; both are skipped, so a count of three means three usable pieces.
std::vector<Block*> Waiting() {
    std::vector<Block*> out;
    for (const auto& r : Manager::instance->blocks)
        if (Block* b = r.Get(); b && !b->gameObject().isDestroying()) out.push_back(b);
    return out;
}

// A block's three saved values, initialised by position: {11, 2, 5} is piece 11 in slot 2 with
// jewel 5. The defaulted comparison allows whole lists to be compared.
struct Piece {
    int id, slot, jewel;
    bool operator==(const Piece&) const = default;
};

std::vector<Piece> WaitingPieces() {
    std::vector<Piece> out;
    for (Block* b : Waiting()) out.push_back({b->id, b->idPosInBot, b->idSprite});
    return out;
}

Cell& At(int i, int j) { return *Cells::instance->GetCell(i, j); }

// Each opening replaces `game` but keeps `dir`, so a second opening acts as a restart of the app
// on the same stored preferences.
class SavedGameTest : public ::testing::Test {
protected:
    /// Opens the play scene of mode 8 on `dir` and runs it until the game has begun.
    void Open(int mode = 8) {
        Options o;
        o.mode = mode;
        o.dataDir = dir.path();
        // The old game must be gone before the new one is built. Assignment alone would construct
        // the second while the first still lives, and both work through static instances such as
        // Manager::instance.
        game.reset();
        game = std::make_unique<TestGame>(o);
        game->Advance(Manager::LoadDelay(Data::MATRIX_N) + 0.6);
    }
    /// Opens the scene with `text` stored as the saved game before the game begins.
    void OpenWithSnapshot(const std::string& text) {
        Options o;
        o.mode = 8;
        o.dataDir = dir.path();
        game.reset();
        game = std::make_unique<TestGame>(o);
        // Stored after construction but before time advances, because the snapshot is read during
        // the Advance below. Any later and the test would see an ordinary new game.
        PlayerPrefs::SetString(Data::KEY_GAME_DATA, text);
        game->Advance(Manager::LoadDelay(Data::MATRIX_N) + 0.6);
    }
    /// A known game: 152 points, a jewel on (0, 2), a rocket cell on (0, 3), pieces 4 and 11.
    void MakeKnownGame() {
        Manager& m = *Manager::instance;
        // Removes the dealt pieces first, so the tray holds just the two added below and slot 1
        // stays free.
        m.ResetBlock();
        for (Piece p : {Piece{4, 0, 2}, Piece{11, 2, 5}})
            m.blocks.emplace_back(m.CreateBlock(p.id, p.slot, p.jewel));
        Cells::instance->SetActiveCell(true, 3, Cell::JEWEL, 0, 2);
        Cells::instance->SetActiveCell(true, 3, Cell::ROCKET, 0, 3);
        // The cell's status and the rocket object are set separately: a rocket from the pool is
        // placed on the cell just marked, as in a played game.
        PoolsRocket::instance->GetRocket()->SetTranform(Cells::instance->TransformOf(0, 3)->position(), 0, 3);
        // SetScore adds to the score, so it gets the difference: 152 from a score of 0, 142 from a
        // score of 10.
        m.SetScore(152 - m.score);
    }
    std::string Stored() { return PlayerPrefs::GetString(Data::KEY_GAME_DATA).value_or(""); }

    // Declared before `game` so that it is destroyed after it: members go in reverse order, and
    // the game keeps its data folder while it shuts down.
    TempDir dir;
    std::unique_ptr<TestGame> game;
};

TEST_F(SavedGameTest, GoingToTheBackgroundSavesAndTheNextStartRestoresTheGame) {
    Open();
    MakeKnownGame();
    game->game().SetPaused(true);
    game->game().SetPaused(false);

    Open();
    EXPECT_EQ(Manager::instance->score, 152);
    EXPECT_EQ(At(0, 2).Status(), Cell::JEWEL);
    EXPECT_EQ(At(0, 2).IdSprite, 3);
    EXPECT_EQ(At(0, 3).Status(), Cell::ROCKET);
    EXPECT_EQ(At(1, 1).Status(), Cell::EMPTY);
    bool rocketOnCell = false;
    for (const auto& r : PoolsRocket::instance->pooledObjects) rocketOnCell |= r && r->CheckVisible(0, 3);
    EXPECT_TRUE(rocketOnCell) << "a rocket cell comes back with its rocket";
    EXPECT_EQ(WaitingPieces(), (std::vector<Piece>{{4, 0, 2}, {11, 2, 5}}));
}

TEST_F(SavedGameTest, EachModeKeepsItsOwnSnapshot) {
    const int modes[] = {8, 9, 10, 11};
    for (int mode : modes) {
        Open(mode);
        // Score, sprite and column vary with the mode: mode 9 gets 109 points and sprite 3 in
        // column 1, mode 11 gets 111 points and sprite 5 in column 3. A snapshot read under the
        // wrong mode therefore shows.
        Manager::instance->SetScore(100 + mode);
        Cells::instance->SetActiveCell(true, mode % 6, Cell::JEWEL, 0, mode % 8);
        game->game().SetPaused(true);
        game->game().SetPaused(false);
    }
    // Reading starts once all four modes are written. With one shared key the last write would
    // win, and mode 8 would come back with 111 points.
    for (int mode : modes) {
        SCOPED_TRACE(mode);
        Open(mode);
        EXPECT_EQ(Manager::instance->score, 100 + mode);
        for (int j = 0; j < 8; ++j) EXPECT_EQ(At(0, j).Status() != Cell::EMPTY, j == mode % 8) << j;
    }
}

TEST_F(SavedGameTest, TheSnapshotIsPrettyJsonWithItsMembersInOrder) {
    Open();
    MakeKnownGame();
    game->game().SetPaused(true);
    // Compared character by character, so indentation, member order and the clock's `0.0` all
    // count. Empty cells leave no record; status 1 is the jewel and status 4 the rocket cell from
    // MakeKnownGame.
    const char* expected = R"({
  "score": 152,
  "countStep": 0,
  "countTimeLeft": 0.0,
  "cells": [
    {
      "i": 0,
      "j": 2,
      "idSprite": 3,
      "status": 1,
      "count": 0,
      "addTime": 0
    },
    {
      "i": 0,
      "j": 3,
      "idSprite": 3,
      "status": 4,
      "count": 0,
      "addTime": 0
    }
  ],
  "blocks": [
    {
      "id": 4,
      "idPosInBot": 0,
      "idTypeJewel": 2
    },
    {
      "id": 11,
      "idPosInBot": 2,
      "idTypeJewel": 5
    }
  ]
})";
    EXPECT_EQ(Stored(), expected);
}

TEST_F(SavedGameTest, AnEndedGameIsNotSaved) {
    Open();
    MakeKnownGame();
    Data::isGameOver = true;
    game->game().SetPaused(true);
    // The flag is static and outlives this game, so it is put back before it can reach another
    // test.
    Data::isGameOver = false;
    EXPECT_EQ(Stored(), "");
}

TEST_F(SavedGameTest, ComingBackClearsTheVideoMarkOrAllowsVideos) {
    Open();
    Data::isViewVideo = true;
    Data::isAllowShowVideo = false;
    game->game().SetPaused(false);
    EXPECT_FALSE(Data::isViewVideo);
    EXPECT_FALSE(Data::isAllowShowVideo) << "the return from a video leaves the permission alone";
    // The first resume used up the video mark. This one finds it cleared and so grants the
    // permission.
    game->game().SetPaused(false);
    EXPECT_TRUE(Data::isAllowShowVideo);
    Data::isAllowShowVideo = true;
}

/// A stored snapshot and what loading it must do.
struct BadSnapshot {
    // Also becomes the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string text;
    /// Part of the warning logged.
    const char* log;
    /// The snapshot is rejected whole and a new game dealt.
    bool newGame;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const BadSnapshot& c, std::ostream* os) { *os << c.name; }

// A good jewel on (1, 1), a good piece 0 in slot 1, plus the record under test on (2, 2) / slot 0.
std::string Snapshot(const std::string& cell, const std::string& block, const std::string& head = R"("score": 40)") {
    // `cell` and `block` are spliced in behind a good record, so each must be empty or bring its
    // own leading comma. Records count from 0, which makes the one under test "record 1". `head`
    // replaces the score and may add members: HugeClock repeats "countTimeLeft", and the later
    // value is the one that counts.
    return R"({"countStep": 0, "countTimeLeft": 0, )" + head + R"(, "cells": [{"i": 1, "j": 1, "idSprite": 2, "status": 1, "count": 0, "addTime": 0})" +
           cell + R"(], "blocks": [{"id": 0, "idPosInBot": 1, "idTypeJewel": 4})" + block + "]}";
}
std::string CellAt(const std::string& fields) { return ", {" + fields + "}"; }
const std::string GOOD_CELL = R"("i": 2, "j": 2, "idSprite": 1, "status": 1, "count": 0, "addTime": 0)";

class SavedGameBad : public SavedGameTest, public ::testing::WithParamInterface<BadSnapshot> {};

TEST_P(SavedGameBad, LoadsSafelyAndSaysWhy) {
    const BadSnapshot& c = GetParam();
    // Must exist before the game opens, since the warnings are logged while the snapshot loads.
    LogCapture log(LogCapture::Keep::WarningsAndErrors);
    OpenWithSnapshot(c.text);
    EXPECT_TRUE(log.Contains(Log::Level::Warning, c.log)) << c.name;
    EXPECT_EQ(At(2, 2).Status(), Cell::EMPTY) << "the bad cell is not on the board";
    if (c.newGame) {
        EXPECT_TRUE(log.Contains(Log::Level::Warning, "starting a new game"));
        EXPECT_EQ(At(1, 1).Status(), Cell::EMPTY);
        EXPECT_EQ(Manager::instance->score, 0);
        EXPECT_EQ(Waiting().size(), 3u) << "a new deal";
    } else {
        EXPECT_EQ(At(1, 1).Status(), Cell::JEWEL) << "the good records are kept";
        const std::vector<Piece> pieces = WaitingPieces();
        // Fatal on purpose: front() on an empty vector is undefined.
        ASSERT_FALSE(pieces.empty());
        EXPECT_EQ(pieces.front(), (Piece{0, 1, 4}));
    }
}

// Three outcomes are covered: broken JSON or a missing list rejects everything, a bad record is
// skipped alone, and a bad top-level number is only reported. The large numbers probe different
// limits: 1e400 exceeds a double and fails in the parser, 1e30 parses but fits no int, 4294967296
// is 2^32 and would turn into 0 if cut to 32 bits, and 1e39 fits a double but not a float.
INSTANTIATE_TEST_SUITE_P(
    Snapshots, SavedGameBad,
    ::testing::Values(
        BadSnapshot{"NotJson", R"({"score": 40, "cells": [)", "not valid JSON", true},
        BadSnapshot{"NaNIsNotJson", R"({"score": NaN, "cells": [], "blocks": []})", "not valid JSON", true},
        BadSnapshot{"NotAnObject", "[1, 2]", "no 'cells' list", true},
        BadSnapshot{"NoCells", R"({"score": 40, "blocks": [{"id": 0, "idPosInBot": 1, "idTypeJewel": 4}]})",
                    "no 'cells' list", true},
        BadSnapshot{"CellsNotAList", R"({"score": 40, "cells": 3, "blocks": []})", "no 'cells' list", true},
        BadSnapshot{"NoBlocks", R"({"score": 40, "cells": [{"i": 1, "j": 1, "idSprite": 2, "status": 1}]})",
                    "no 'blocks' list", true},
        BadSnapshot{"RowOffTheBoard", Snapshot(CellAt(R"("i": 8, "j": 2, "idSprite": 1, "status": 1)"), ""),
                    "cell record 1 skipped: not on the board", false},
        BadSnapshot{"NegativeColumn", Snapshot(CellAt(R"("i": 2, "j": -1, "idSprite": 1, "status": 1)"), ""),
                    "cell record 1 skipped: not on the board", false},
        BadSnapshot{"HugeRow", Snapshot(CellAt(R"("i": 18446744073709551615, "j": 2, "idSprite": 1, "status": 1)"), ""),
                    "cell record 1 skipped: not on the board", false},
        BadSnapshot{"FractionalRow", Snapshot(CellAt(R"("i": 2.5, "j": 2, "idSprite": 1, "status": 1)"), ""),
                    "cell record 1 skipped: not on the board", false},
        BadSnapshot{"Sprite9", Snapshot(CellAt(R"("i": 2, "j": 2, "idSprite": 9, "status": 1)"), ""),
                    "cell record 1 skipped: jewel sprite", false},
        BadSnapshot{"Status0", Snapshot(CellAt(R"("i": 2, "j": 2, "idSprite": 1, "status": 0)"), ""),
                    "cell record 1 skipped: status", false},
        BadSnapshot{"Status7", Snapshot(CellAt(R"("i": 2, "j": 2, "idSprite": 1, "status": 7)"), ""),
                    "cell record 1 skipped: status", false},
        BadSnapshot{"HugeBombCount", Snapshot(CellAt(R"("i": 2, "j": 2, "idSprite": 1, "status": 3, "count": 1e300)"), ""),
                    "cell record 1 skipped: item count", false},
        BadSnapshot{"CellNotAnObject", Snapshot(", 5", ""), "cell record 1 skipped: not an object", false},
        BadSnapshot{"UnknownPieceId", Snapshot("", R"(, {"id": 999, "idPosInBot": 0, "idTypeJewel": 1})"),
                    "piece record 1 skipped: unknown piece id", false},
        BadSnapshot{"NegativePieceId", Snapshot("", R"(, {"id": -1, "idPosInBot": 0, "idTypeJewel": 1})"),
                    "piece record 1 skipped: unknown piece id", false},
        BadSnapshot{"Slot3", Snapshot("", R"(, {"id": 0, "idPosInBot": 3, "idTypeJewel": 1})"),
                    "piece record 1 skipped: tray slot", false},
        BadSnapshot{"SlotTwice", Snapshot("", R"(, {"id": 2, "idPosInBot": 1, "idTypeJewel": 1})"),
                    "piece record 1 skipped: tray slot listed twice", false},
        BadSnapshot{"PieceSprite9", Snapshot("", R"(, {"id": 0, "idPosInBot": 0, "idTypeJewel": 9})"),
                    "piece record 1 skipped: jewel sprite", false},
        BadSnapshot{"OverflowingNumber", Snapshot("", "", R"("score": 1e400)"), "not valid JSON", true},
        BadSnapshot{"FractionalScore", Snapshot("", "", R"("score": 1e30)"), "'score' is not a whole number", false},
        BadSnapshot{"ScoreAboveInt", Snapshot("", "", R"("score": 4294967296)"), "'score' is not a whole number",
                    false},
        BadSnapshot{"HugeClock", Snapshot("", "", R"("score": 40, "countTimeLeft": 1e39)"), "'countTimeLeft'",
                    false}),
    [](const ::testing::TestParamInfo<BadSnapshot>& info) { return std::string(info.param.name); });

TEST_F(SavedGameTest, ASnapshotWithNoUsablePieceDealsANewTray) {
    LogCapture log(LogCapture::Keep::WarningsAndErrors);
    OpenWithSnapshot(R"({"score": 40, "cells": [], "blocks": [{"id": 999, "idPosInBot": 0, "idTypeJewel": 1}]})");
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "no piece restored"));
    EXPECT_EQ(Waiting().size(), 3u);
    EXPECT_FALSE(Data::isGameOver) << "an empty tray must not end the game";
    // The score survives: only the tray is dealt anew, unlike a snapshot that is rejected whole.
    EXPECT_EQ(Manager::instance->score, 40);
}

TEST_F(SavedGameTest, GoingToTheBackgroundDuringTheIntroKeepsTheStoredGame) {
    Open();
    MakeKnownGame();
    game->game().SetPaused(true);
    const std::string saved = Stored();
    Options o;
    o.mode = 8;
    o.dataDir = dir.path();
    game.reset();
    game = std::make_unique<TestGame>(o);
    // Open() is not used here because it would run past the restore. At this point the board does
    // not hold the saved game yet, so saving on pause would overwrite the stored one with an
    // unrestored state.
    game->Advance(0.5);  // before the game is restored
    game->game().SetPaused(true);
    EXPECT_EQ(Stored(), saved);
}

}  // namespace
