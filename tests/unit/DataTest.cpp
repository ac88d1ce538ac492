// Shared game state: the mode table, the cell ↔ world conversions and the start-of-scene load.
#include <gtest/gtest.h>

#include <string>

#include "IoTestSupport.h"
#include "board/Data.h"
#include "platform/core/Random.h"

namespace {

/// Restores the mode fields a test changes, so later tests see the values they would have.
class DataTest : public ::testing::Test {
protected:
    void TearDown() override {
        Data::idTypeGame = mode, Data::MATRIX_N = n, Data::DISTANCE_BLOCK = distance, Data::B_LEFT = left;
        Data::B_BOT = bot, Data::SCALE_BOT = scaleBot, Data::scaleBlockTypeGame = scaleBlock;
        Data::KEY_GAME_DATA = keyGame, Data::KEY_BEST_SCORE = keyBest;
    }
    // These initialisers run when the fixture is constructed, which GoogleTest does anew for each
    // test before its body, so they hold the values from before the test's changes.
    int mode = Data::idTypeGame, n = Data::MATRIX_N;
    float distance = Data::DISTANCE_BLOCK, left = Data::B_LEFT, bot = Data::B_BOT;
    float scaleBot = Data::SCALE_BOT, scaleBlock = Data::scaleBlockTypeGame;
    std::string keyGame = Data::KEY_GAME_DATA, keyBest = Data::KEY_BEST_SCORE;
};

// Mode 7 is not in the table's own set and must give the same values as mode 11. The floats are
// compared exactly, so Init has to store these very constants and not results that are merely
// close.
TEST_F(DataTest, InitAppliesTheModeTableAndAnyOtherModeIsTheBombMode) {
    struct Mode {
        int idTypeGame, n;
        float distance, left, bot, scaleBot, scaleBlock;
        const char *keyGame, *keyBest;
    };
    const Mode modes[] = {
        {8, 8, 0.84f, -2.94f, -2.15f, 0.4f, 1, "MapData0808", "BEST0808"},
        {9, 8, 0.84f, -2.94f, -2.15f, 0.4f, 1, "MapData0808R", "BEST0808R"},
        {10, 10, 0.67f, -3.01f, -2.23f, 0.5f, 0.796f, "MapData", "BEST"},
        {11, 8, 0.84f, -2.94f, -2.15f, 0.4f, 1, "MapData0808B", "BEST0808B"},
        {7, 8, 0.84f, -2.94f, -2.15f, 0.4f, 1, "MapData0808B", "BEST0808B"},
    };
    // Set to true beforehand so that an Init that cleared it would be noticed. TearDown does not
    // cover this flag, hence the reset at the end of the test.
    Data::isPauseGame = true;
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.idTypeGame);
        Data::idTypeGame = m.idTypeGame;
        Data::Init();
        EXPECT_EQ(Data::MATRIX_N, m.n);
        EXPECT_EQ(Data::DISTANCE_BLOCK, m.distance);
        EXPECT_EQ(Data::B_LEFT, m.left);
        EXPECT_EQ(Data::B_BOT, m.bot);
        EXPECT_EQ(Data::SCALE_BOT, m.scaleBot);
        EXPECT_EQ(Data::scaleBlockTypeGame, m.scaleBlock);
        EXPECT_EQ(Data::KEY_GAME_DATA, m.keyGame);
        EXPECT_EQ(Data::KEY_BEST_SCORE, m.keyBest);
        // Init leaves an unknown mode number as it is and does not rewrite 7 to 11.
        EXPECT_EQ(Data::idTypeGame, m.idTypeGame);
    }
    EXPECT_TRUE(Data::isPauseGame);  // Init touches the mode fields only
    Data::isPauseGame = false;
}

// Modes 8 and 10 cover both board sizes and both spacings, so the round trip is checked for each
// geometry in the mode table.
TEST_F(DataTest, EveryCellCentreMapsBackToItsCell) {
    for (const int mode : {8, 10}) {
        Data::idTypeGame = mode;
        Data::Init();
        for (int i = 0; i < Data::MATRIX_N; ++i) {
            for (int j = 0; j < Data::MATRIX_N; ++j) {
                ASSERT_EQ(Data::PosToMatrix(Data::MatrixToPos(i, j)), BPoint(i, j, 1)) << mode << ": " << i << ", " << j;
            }
        }
    }
}

// Counted from the centre of cell 0, 0: x = -3.01 + 9 * 0.67 = 3.02 and y = -2.23 + 9 * 0.67 =
// 3.80. The tolerance absorbs float rounding.
TEST_F(DataTest, MatrixToPosOfTheTopRightCellOfTheLargeBoard) {
    Data::idTypeGame = 10;
    Data::Init();
    const Vec3 pos = Data::MatrixToPos(9, 9);
    EXPECT_NEAR(pos.x, 3.02f, 1e-5f);
    EXPECT_NEAR(pos.y, 3.80f, 1e-5f);
    EXPECT_EQ(pos.z, 0.0f);
}

// Rounding is half to even, not half away from zero: 2.5 gives 2 but 3.5 gives 4, and -0.5 gives
// 0. Replacing it with std::round would turn 2.5 into 3 and -0.5 into -1.
TEST_F(DataTest, PosToMatrixSendsHalvesToTheEvenNeighbour) {
    // Spacing and origin exact in binary, so the quotients below are exact halves.
    Data::DISTANCE_BLOCK = 0.5f, Data::B_LEFT = -3.0f, Data::B_BOT = -2.0f;
    struct Case {
        float quotient;
        int cell;
    };
    for (const Case& c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{-0.5f, 0}, Case{-1.5f, -2}, Case{2.49f, 2}, Case{2.51f, 3}}) {
        // A quotient of 2.5 gives an offset of 1.25, so the point lies at x = -1.75 and y = -0.75.
        // The z of 7 must have no effect on the cell.
        const float offset = c.quotient * Data::DISTANCE_BLOCK;
        EXPECT_EQ(Data::PosToMatrix(Vec3(Data::B_LEFT + offset, Data::B_BOT + offset, 7)), BPoint(c.cell, c.cell, 1))
            << c.quotient;
    }
}

// The first index comes from the world's y and the second from its x. The result may lie outside 0
// to MATRIX_N - 1, so a caller has to check the range before using it as an index.
TEST_F(DataTest, PosToMatrixOfATrayPointIsBelowTheBoardUnclamped) {
    Data::idTypeGame = 8;
    Data::Init();
    const BPoint cell = Data::PosToMatrix(Vec3(Data::POS_BLOCK_BOT[0], -4.0f, 0));
    EXPECT_EQ(cell.x, -2);  // (−4 + 2.15) / 0.84 ≈ −2.2
    EXPECT_EQ(cell.y, 1);   // (−2.2 + 2.94) / 0.84 ≈ 0.88
}

TEST(DataInitStatic, MakesAndSavesANameOnlyWhenNoneIsStored) {
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        // A new folder for each seed means that no name is stored yet, so InitStatic has to make
        // one.
        IoTempFolder folder;
        Random::Seed(seed);
        Data::InitStatic();
        const std::string& name = Data::namePlayer;
        ASSERT_TRUE(name.starts_with("Player")) << name;
        const std::string digits = name.substr(6);
        // These two checks are fatal because std::stoi below throws on text without a number.
        ASSERT_FALSE(digits.empty());
        ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << name;
        EXPECT_GE(std::stoi(digits), 100);
        EXPECT_LE(std::stoi(digits), 1999);
        EXPECT_NE(digits[0], '0');
        SettingsStore::ResetForTests();  // saved at once: the next run reads it from disk
        EXPECT_EQ(SettingsStore::GetString("Name"), name);
    }

    // With a name already stored, InitStatic must take it and leave the file byte for byte as it
    // was.
    IoTempFolder folder;
    const std::string stored = R"({"Name":"Ann"})";
    folder.Write("EngineSettings.json", stored);
    Data::InitStatic();
    EXPECT_EQ(Data::namePlayer, "Ann");
    EXPECT_EQ(folder.Read("EngineSettings.json"), stored);
}

// The empty file stands for a first start and yields the defaults: sound and music on, no help
// count, both tips unset. The second file differs from the defaults in all five settings, so a
// setting that was not read would show.
TEST(DataInitStatic, ResetsTheRunFlagsAndReadsTheStoredSettings) {
    struct Case {
        const char* file;
        int sound, music, help;
        bool tipBoomb, tipTime;
    };
    const Case cases[] = {
        {"", 1, 1, 0, false, false},
        {"DodedIrovuzidedo3d_key_sound : 0 : System.Int32 ; DodedIrovuzidedo3d_key_music : 0 : System.Int32 ; "
         "DodedIrovuzidedo_tessel_help : 4 : System.Int32 ; DodedIrovuzidedo_tip_boomb : True : System.Boolean ; "
         "DodedIrovuzidedo_tip_time : True : System.Boolean",
         0, 0, 4, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        IoTempFolder folder;
        folder.Write("PlayerPrefs.txt", c.file);
        // Each flag gets the opposite of the value expected after InitStatic, so a flag left
        // untouched fails the test.
        Data::isShowInterstitial = false, Data::isViewVideo = true, Data::isPauseGame = true, Data::isGameOver = true;
        Data::isHaveRocketFly = true, Data::isAllowShowVideo = false;
        Data::InitStatic();
        EXPECT_TRUE(Data::isShowInterstitial);
        EXPECT_FALSE(Data::isViewVideo || Data::isPauseGame || Data::isGameOver || Data::isHaveRocketFly);
        EXPECT_TRUE(Data::isAllowShowVideo);
        EXPECT_EQ(Data::isSound, c.sound);
        EXPECT_EQ(Data::isMusic, c.music);
        EXPECT_EQ(Data::countHelp, c.help);
        EXPECT_EQ(Data::isTipBoomb, c.tipBoomb);
        EXPECT_EQ(Data::isTipTime, c.tipTime);
        // Defaults read at first start are stored and reach the file with the next flush.
        Utilities::PlayerPrefs::Flush();
        // Dropping the values in memory forces the reads below to come from the file. The tip key
        // must exist there even after the empty start, which shows that a default is written and
        // not just returned.
        Utilities::PlayerPrefs::ResetForTests();
        EXPECT_EQ(Utilities::PlayerPrefs::GetInt(Data::KEY_HELP), c.help);
        EXPECT_TRUE(Utilities::PlayerPrefs::HasKey(Data::KEY_TIP_TIME));
    }
    // The last case leaves its stored settings in the shared statics, and this test has no fixture
    // to restore them, so the defaults are put back by hand.
    Data::isSound = 1, Data::isMusic = 1, Data::countHelp = 0, Data::isTipBoomb = false, Data::isTipTime = false;
}

}  // namespace
