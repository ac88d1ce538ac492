// Damaged and hostile files in the data folder: the real game starts on them, plays through the
// touch path (the built-in player), goes to the background and must neither crash, hang nor
// lose the stored best score. Runs under the sanitizers like every test, so an overflow or a
// stack exhaustion fails here.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "board/Data.h"
#include "platform/io/Files.h"
#include "play/Manager.h"
#include "store/PlayerPrefs.h"
#include "support/Desktop.h"
#include "support/LogCapture.h"
#include "support/TestGame.h"

namespace {

using Utilities::PlayerPrefs;

/// The tutorial is over; the classic 8 × 8 best score is 500.
const std::string KNOWN = "DodedIrovuzidedo_tessel_help : 4 : System.Int32 ; BEST0808 : 500 : System.Int32";

/// A saved game of mode 8 with this head (score) and these cell records, one good piece.
std::string SavedGame(const std::string& score, const std::string& cells = "") {
    return "MapData0808 : {\"score\"\\: " + score + ", \"cells\"\\: [" + cells +
           "], \"blocks\"\\: [{\"id\"\\: 0, \"idPosInBot\"\\: 1, \"idTypeJewel\"\\: 4}]} : System.String";
}

std::string Repeat(const std::string& piece, int times) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

struct Hostile {
    const char* name;
    /// The preference file as found at start.
    std::string prefs;
    /// The engine settings file, or empty for none.
    std::string settings;
    /// Best score the game must show once the game is loaded.
    int shownBest;
    /// Best score the file must still hold after the game went to the background.
    int keptBest;
    /// Part of a warning that must be logged; empty for none.
    const char* warning;
    /// Extra check once the game has played and gone to the background.
    std::function<void(const TempDir&, const LogCapture&)> check = nullptr;
};

void PrintTo(const Hostile& c, std::ostream* os) { *os << c.name; }

std::string Read(const std::string& path) { return Files::ReadAll(path).value_or(""); }

class HostileFiles : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileFiles, TheGameStartsPlaysAndKeepsTheBest) {
    const Hostile& c = GetParam();
    TempDir dir;
    ASSERT_TRUE(Files::WriteAtomic(dir.File("PlayerPrefs.txt"), c.prefs));
    if (!c.settings.empty()) {
        ASSERT_TRUE(Files::WriteAtomic(dir.File("EngineSettings.json"), c.settings));
    }
    LogCapture log(LogCapture::Keep::WarningsAndErrors);
    Options o;
    o.mode = 8;
    o.dataDir = dir.path();
    o.autoplay = true;
    TestGame game(o);
    game.Advance(Manager::LoadDelay(Data::MATRIX_N) + 0.6);
    ASSERT_NE(Manager::instance, nullptr);
    EXPECT_EQ(Manager::instance->bestScore, c.shownBest);
    if (*c.warning) {
        EXPECT_TRUE(log.Contains(Log::Level::Warning, c.warning)) << c.warning;
    }

    game.Advance(20);  // the built-in player places pieces and scores
    EXPECT_GT(Manager::instance->score, 0) << "the game plays on";
    EXPECT_LE(Manager::instance->score, Data::MAX_SCORE);
    EXPECT_GE(Manager::instance->bestScore, c.shownBest);
    game.game().SetPaused(true);

    // The next start reads at least the best it had.
    PlayerPrefs::ResetForTests();
    EXPECT_GE(Data::ReadBestScore(), c.keptBest);
    if (c.check) c.check(dir, log);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileFiles,
    ::testing::Values(
        Hostile{"DeeplyNestedSavedGame",
                KNOWN + " ; MapData0808 : " + std::string(70000, '[') + std::string(70000, ']') + " : System.String",
                "", 500, 500, "Saved game: the stored text is nested deeper than 64 levels"},
        Hostile{"DeeplyNestedSettings", KNOWN, std::string(70000, '{') + "}", 500, 500,
                "EngineSettings.json is nested deeper than 64 levels; starting empty, the file is kept as",
                [](const TempDir& dir, const LogCapture&) {
                    EXPECT_EQ(Read(dir.File("EngineSettings.json.bad")).size(), 70001u);
                }},
        Hostile{"LargestIntAsScoreAndBest",
                "DodedIrovuzidedo_tessel_help : 4 : System.Int32 ; BEST0808 : 2147483647 : System.Int32 ; " +
                    SavedGame("2147483647"),
                "", Data::MAX_SCORE, Data::MAX_SCORE, "the stored best score 2147483647 is out of range; read as 1000000000"},
        Hostile{"ScoreAtTheTopSaturates", KNOWN + " ; " + SavedGame("999999990"), "", 999999990, 500, "",
                [](const TempDir&, const LogCapture&) { EXPECT_EQ(Manager::instance->score, Data::MAX_SCORE); }},
        Hostile{"FlippedSeparator",
                "first : a : System.String x BEST0808 : 500 : System.Int32 ; DodedIrovuzidedo_tessel_help : 4 : System.Int32",
                "", 0, 0, "PlayerPrefs: kept a copy of",
                [](const TempDir& dir, const LogCapture&) {
                    EXPECT_NE(Read(dir.File("PlayerPrefs.txt.bad")).find("BEST0808 : 500 : System.Int32"),
                              std::string::npos);
                    EXPECT_NE(Read(dir.File("PlayerPrefs.txt")).find("BEST0808 : 500 : System.Int32"),
                              std::string::npos)
                        << "the damaged entry is written back as read";
                }},
        Hostile{"TwoHundredThousandEntries", KNOWN + " ; " +
                    [] {
                        std::string out;
                        for (int i = 0; i < 200000; ++i) out += "k" + std::to_string(i) + " : " + std::to_string(i) + " : System.Int32 ; ";
                        return out;
                    }() + "last : 1 : System.Int32",
                "", 500, 500, "", nullptr},
        Hostile{"AMillionBadRecords", KNOWN + " ; " + SavedGame("40", "0" + Repeat(", 0", 999999)), "", 500, 500,
                "Saved game: 1000000 cell records skipped in all; only the first 5 are listed",
                [](const TempDir&, const LogCapture& log) {
                    int lines = 0;
                    for (const std::string& line : log.Lines()) lines += line.find("Saved game:") != std::string::npos;
                    EXPECT_LE(lines, 6);
                }}),
    [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

/// The game's data files as something other than a small regular file, for the real binary.
struct OddFiles {
    const char* name;
    /// Makes the file of that name in the folder.
    std::function<bool(const std::string& path)> make;
    /// What the log says of each, beside its name.
    const char* said;
};

void PrintTo(const OddFiles& c, std::ostream* os) { *os << c.name; }

class HostileFileKinds : public ::testing::TestWithParam<OddFiles> {};

TEST_P(HostileFileKinds, TheGameStartsPlaysAndEndsWithoutReadingThem) {
    const OddFiles& c = GetParam();
    TempDir dir;
    // Every file the game reads from its data folder and says something about.
    const char* const files[] = {"RemoteConfig.json", "EngineSettings.json", "DeviceId.txt", "PlayerPrefs.txt"};
    for (const char* file : files) ASSERT_TRUE(c.make(dir.File(file))) << file;
    // The real binary, bounded in time: a read that waits shows as a run that does not end.
    Child game(std::string(POLYGEM_BINARY) + " --headless --mode 8 --seed 3 --autoplay --seconds 8 --data-dir " + dir.path() +
               " >" + dir.File("run.log") + " 2>&1");
    const int code = game.Wait(120);
    if (code < 0) game.Signal(SIGKILL);
    const std::string log = Read(dir.File("run.log"));
    ASSERT_EQ(code, 0) << log;
    EXPECT_NE(log.find("game mode=8 placements="), std::string::npos) << "the built-in player played";
    for (const char* file : files) {
        if (std::string(file) == "PlayerPrefs.txt" && std::string(c.name) == "Fifos") continue;  // taken as absent
        EXPECT_NE(log.find(std::string(file) + " " + c.said), std::string::npos) << file << "\n" << log;
    }
    EXPECT_TRUE(Files::Exists(dir.File("PlayerPrefs.txt"))) << "the game's own files are written afresh";
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileFileKinds,
    ::testing::Values(OddFiles{"Fifos", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; },
                               "is not a regular file"},
                      // Sparse: 300 MB long, no room taken on disk; each is refused before a byte is read.
                      OddFiles{"ThreeHundredMegabytes",
                               [](const std::string& path) {
                                   std::error_code ec;
                                   std::ofstream(path).put(' ');
                                   std::filesystem::resize_file(path, std::uintmax_t{300} << 20, ec);
                                   return !ec;
                               },
                               "is larger than"}),
    [](const ::testing::TestParamInfo<OddFiles>& info) { return std::string(info.param.name); });

}  // namespace
