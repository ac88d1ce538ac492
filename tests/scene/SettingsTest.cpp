// The settings and tip pop-ups in the play scene: the header's gear through the touch path, the
// back key by pop-up id, the switches on disk in every scene, Home and its saved game, the tips
// once per mode.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "audio/SoundManager.h"
#include "board/Block.h"
#include "board/Cell.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "items/TimeCount.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StateDump.h"
#include "platform/render/Camera.h"
#include "platform/render/Locate.h"
#include "play/Manager.h"
#include "play/SceneNames.h"
#include "screens/GameOver.h"
#include "screens/HighScore.h"
#include "screens/SaveMe.h"
#include "screens/Setting.h"
#include "screens/TipController.h"
#include "store/PlayerPrefs.h"
#include "support/TestGame.h"

namespace {

using Utilities::PlayerPrefs;

class PopupTest : public ::testing::Test {
protected:
    /// Opens mode `mode` (or a scene) on the shared data folder and, with `ready`, waits until
    /// the game is on the board.
    void Start(int mode, const char* scene = "", bool ready = true) {
        game.reset();
        Options o;
        o.mode = mode;
        o.scene = scene;
        o.dataDir = dir.path();
        o.dev = true;  // the tip opens with its developer key P
        game = std::make_unique<TestGame>(o);
        if (mode > 0 && ready) game->Advance(Manager::LoadDelay(Data::MATRIX_N) + 0.1);
        SoundManager::TakePlayed();
    }
    void Advance(double s) { game->Advance(s); }
    /// The preference file as it is on disk.
    std::string OnDisk() const {
        std::ifstream in(dir.File("PlayerPrefs.txt"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool SoundPlayed(const std::string& name) {
        for (const auto& p : SoundManager::TakePlayed())
            if (p.name == name) return true;
        return false;
    }
    void EndTheGame() {
        Manager* m = Manager::instance;
        for (int i = 0; i < Data::MATRIX_N; ++i)
            for (int j = 0; j < Data::MATRIX_N; ++j) Cells::instance->SetActiveCell(true, 1, Cell::JEWEL, i, j);
        m->SetScore(5);
        m->CheckAbilitiContinue();  // no video is loaded yet: straight to the end
        Advance(3.2);
        ASSERT_EQ(Data::idPopup, 2);
    }

    TempDir dir;
    std::unique_ptr<TestGame> game;
};

TEST_F(PopupTest, TheHeaderGearTakesAFingerOpensTheSettingsAndPausesTheGame) {
    // During the intro it bounces but opens nothing: the game's start would reset the flags
    // under the open pop-up.
    Start(10, "", false);
    Advance(1.0);
    ASSERT_TRUE(game->Press("ButtonSetting"));
    Advance(0.5);
    EXPECT_FALSE(Setting::instance->IsOpen());
    game->Key(KeyCode::Escape);
    EXPECT_FALSE(Setting::instance->IsOpen());

    Start(10);
    GameObject* gear = Locate::Object("ButtonSetting");
    ASSERT_NE(gear, nullptr);
    EXPECT_FLOAT_EQ(gear->transform.localScale.y, 1) << "it rests where the touch takes it";
    ASSERT_TRUE(game->Press("ButtonSetting"));
    EXPECT_TRUE(SoundPlayed("btn"));
    EXPECT_TRUE(Setting::instance->IsOpen());
    EXPECT_EQ(Data::idPopup, 1);
    EXPECT_TRUE(Data::isPauseGame);

    // A finger on a piece under the pop-up lifts nothing.
    Block* piece = Manager::instance->blocks.front().Get();
    ASSERT_NE(piece, nullptr);
    const Vec2 at = Camera::main()->WorldToScreenPoint(piece->transform().position());
    Input::FeedPointerDown(at);
    Advance(2.0 / 60);
    EXPECT_FALSE(Manager::instance->isBlockTouched);
    Input::FeedPointerUp(at);
    Advance(0.5);

    ASSERT_TRUE(game->Press("ResumeButton"));
    Advance(0.5);
    EXPECT_FALSE(Setting::instance->IsOpen());
    EXPECT_FALSE(Data::isPauseGame);
    EXPECT_EQ(Data::idPopup, 0);

    // Reset from the pop-up: a fresh game with no saved one, the pop-up closed.
    Manager::instance->SetScore(40);
    Manager::instance->SaveGameData();
    Advance(0.5);
    ASSERT_TRUE(game->Press("ButtonSetting"));
    ASSERT_TRUE(game->Press("ReSetButton"));
    EXPECT_EQ(Manager::instance->score, 0);
    EXPECT_FALSE(PlayerPrefs::HasKey(Data::KEY_GAME_DATA));
    EXPECT_FALSE(Data::isPauseGame);
    Advance(0.5);
    EXPECT_FALSE(Setting::instance->IsOpen());
}

TEST_F(PopupTest, TheBackKeyOfThePlaySceneActsOnThePopupOnTop) {
    enum class After { SettingsOpen, Nothing, Replayed, Declined, GameOverOnTop, Closed, LeaderBoardClosed };
    const struct {
        int idPopup;
        After after;
    } cases[] = {
        {0, After::SettingsOpen}, {-1, After::SettingsOpen}, {12, After::SettingsOpen}, {1, After::Closed},
        {2, After::Replayed},     {3, After::LeaderBoardClosed}, {4, After::LeaderBoardClosed}, {5, After::LeaderBoardClosed},
        {6, After::Nothing},      {7, After::Declined},      {8, After::Nothing},       {9, After::Nothing},
        {10, After::GameOverOnTop}, {11, After::Closed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idPopup);
        Start(8);
        // What shows the id is opened the way the game opens it.
        switch (c.idPopup) {
            case 1: ASSERT_TRUE(game->Press("ButtonSetting")); break;
            case 2: EndTheGame(); break;
            case 7: SaveMe::instance->Show(); Data::isGameOver = true; break;
            case 10: EndTheGame(); HighScore::instance->SetActive(true, 5); break;
            case 11: game->Key(KeyCode::P); break;
            default: Data::idPopup = c.idPopup;
        }
        ASSERT_EQ(Data::idPopup, c.idPopup);
        game->Key(KeyCode::Escape);
        Advance(0.5);
        switch (c.after) {
            case After::SettingsOpen:
                EXPECT_TRUE(Setting::instance->IsOpen());
                EXPECT_EQ(Data::idPopup, 1);
                EXPECT_TRUE(Data::isPauseGame);
                break;
            case After::Nothing:
                EXPECT_FALSE(Setting::instance->IsOpen());
                EXPECT_EQ(Data::idPopup, c.idPopup);
                break;
            case After::LeaderBoardClosed:
                // Set here without opening the leaderboard: closing it or its notice restores the
                // id at the opening (0); closing the rename controls gives the panel's id back.
                EXPECT_FALSE(Setting::instance->IsOpen());
                EXPECT_EQ(Data::idPopup, c.idPopup == 5 ? 3 : 0);
                break;
            case After::Replayed:
                EXPECT_FALSE(Data::isGameOver);
                EXPECT_EQ(Data::idPopup, 0);
                EXPECT_EQ(Manager::instance->score, 0);
                break;
            case After::Declined:
                EXPECT_FALSE(SaveMe::instance->IsOpen());
                EXPECT_TRUE(Data::isPauseGame) << "the end sequence runs";
                break;
            case After::GameOverOnTop:
                EXPECT_FALSE(HighScore::instance->IsOpen());
                EXPECT_EQ(Data::idPopup, 2);
                break;
            case After::Closed:
                EXPECT_FALSE(Setting::instance->IsOpen());
                EXPECT_FALSE(TipController::instance->IsOpen());
                EXPECT_EQ(Data::idPopup, 0);
                EXPECT_FALSE(Data::isPauseGame);
                break;
        }
    }
}

TEST_F(PopupTest, TheSwitchesAreOnDiskAtOnceAndTheirMarksFollowInEveryScene) {
    Start(10);
    ASSERT_TRUE(game->Press("ButtonSetting"));
    EXPECT_EQ(StateDump::At("music"), "bg");
    ASSERT_TRUE(game->Press("SoundButton"));
    EXPECT_NE(OnDisk().find(Data::KEY_SOUND + " : 0 :"), std::string::npos) << OnDisk();
    ASSERT_TRUE(game->Press("MusicButton"));
    EXPECT_NE(OnDisk().find(Data::KEY_MUSIC + " : 0 :"), std::string::npos) << OnDisk();
    EXPECT_TRUE(StateDump::At("music").is_null()) << "the music is paused";
    EXPECT_EQ(StateDump::At("settings.soundOffMark"), true);
    EXPECT_EQ(StateDump::At("settings.musicOffMark"), true);
    SoundManager::TakePlayed();
    ASSERT_TRUE(game->Press("ResumeButton"));
    EXPECT_FALSE(SoundPlayed("btn")) << "sound is off";

    // The menu of a new run reads them back.
    Start(-1, SceneNames::MENU);
    Advance(2.0);
    EXPECT_EQ(Data::isSound, 0);
    EXPECT_EQ(StateDump::At("settings.soundOffMark"), true);
    EXPECT_EQ(StateDump::At("settings.musicOffMark"), true);
    EXPECT_TRUE(StateDump::At("music").is_null()) << "music off starts nothing";
    ASSERT_TRUE(game->Press("buttonSetting"));
    ASSERT_TRUE(game->Press("MusicButton"));
    EXPECT_EQ(StateDump::At("music"), "bg");
    EXPECT_EQ(StateDump::At("settings.musicOffMark"), false);
    EXPECT_NE(OnDisk().find(Data::KEY_MUSIC + " : 1 :"), std::string::npos);
}

TEST_F(PopupTest, HomeSavesAnUnfinishedGameAndTheMenuClearsTheEndOfTheLastOne) {
    // An unfinished game, Home from the settings: saved, then the menu.
    Start(10);
    Manager::instance->SetScore(7);
    ASSERT_TRUE(game->Press("ButtonSetting"));
    ASSERT_TRUE(game->Press("HomeButton"));
    Advance(0.6);
    EXPECT_EQ(SceneManager::ActiveSceneName(), SceneNames::MENU);
    EXPECT_EQ(StateDump::At("savedGame.score"), 7);

    // A finished game, Home from the game-over screen: nothing saved.
    Start(10);
    EndTheGame();
    ASSERT_TRUE(game->Press("GameOverHome"));
    Advance(0.6);
    EXPECT_EQ(SceneManager::ActiveSceneName(), SceneNames::MENU);
    EXPECT_FALSE(PlayerPrefs::HasKey("MapData"));
    EXPECT_FALSE(Data::isGameOver) << "the menu starts the next run afresh";

    // The next game, chosen in the menu, is saved when the app goes to the background.
    PlayerPrefs::SetInt(Data::KEY_HELP, 4);
    SceneManager::LoadScene(SceneNames::MENU);
    Advance(1.9);
    ASSERT_TRUE(game->Press("button1010"));
    Advance(2.4 + Manager::LoadDelay(10) + 0.1);
    ASSERT_EQ(SceneManager::ActiveSceneName(), SceneNames::GAME_PLAY);
    Manager::instance->SetScore(3);
    game->game().SetPaused(true);
    EXPECT_EQ(StateDump::At("savedGame.score"), 3);
}

TEST_F(PopupTest, ExitSavesTheGameAndQuits) {
    Start(8);
    Manager::instance->SetScore(9);
    ASSERT_TRUE(game->Press("ButtonSetting"));
    ASSERT_TRUE(game->Press("ExitButton"));
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_EQ(game->game().Finish(), 0);
    EXPECT_EQ(StateDump::At("savedGame.score"), 9);
}

TEST_F(PopupTest, WhereTheAppCannotEndItselfThereIsNoExitAndTheWayOutGoesThePlatformsWay) {
    static int left = 0;
    left = 0;
    Application::SetLeaver([] { ++left; });
    Start(8);
    ASSERT_TRUE(game->Press("ButtonSetting"));
    EXPECT_FALSE(game->Press("ExitButton"));
    ASSERT_TRUE(game->Press("SettingClose"));
    Advance(0.5);
    // The back key on the menu, the game's way out: the platform's way, and the game runs on.
    SceneManager::LoadScene(SceneNames::MENU);
    Advance(1.9);
    game->Key(KeyCode::Escape);
    Advance(0.1);
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(Application::QuitRequested());
    Application::SetLeaver(nullptr);
    Start(8);
    ASSERT_TRUE(game->Press("ButtonSetting"));
    EXPECT_TRUE(game->Press("ExitButton")) << "an app that can end itself shows it";
}

TEST_F(PopupTest, EachSpecialModeShowsItsTipOnceAcrossRestarts) {
    const struct {
        int mode;
        bool tip;
        const char* key;
    } cases[] = {{8, false, nullptr}, {10, false, nullptr}, {9, true, "DodedIrovuzidedo_tip_time"},
                 {11, true, "DodedIrovuzidedo_tip_boomb"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Start(c.mode);
        EXPECT_EQ(TipController::instance->IsOpen(), c.tip);
        EXPECT_EQ(Data::idPopup, c.tip ? 11 : 0);
        if (!c.tip) continue;
        EXPECT_NE(OnDisk().find(std::string(c.key) + " : True :"), std::string::npos) << "stored as it opens";
        ASSERT_TRUE(game->Press("TipClose"));
        Advance(0.5);
        EXPECT_FALSE(TipController::instance->IsOpen());
        EXPECT_EQ(Data::idPopup, 0);
        Start(c.mode);  // the app again
        EXPECT_FALSE(TipController::instance->IsOpen());
        EXPECT_EQ(Data::idPopup, 0);
    }
}

TEST_F(PopupTest, TheTimedModesClockStopsWhileTheTipOrTheSettingsAreOpen) {
    Start(9);
    ASSERT_TRUE(TipController::instance->IsOpen());
    TimeCount* clock = TimeCount::instance;
    ASSERT_NE(clock, nullptr);
    Advance(5);
    EXPECT_FLOAT_EQ(clock->countTimeLeft, 120);
    ASSERT_TRUE(game->Press("TipClose"));
    Advance(3.5);  // the first step 2 s after the close, then one a second
    EXPECT_FLOAT_EQ(clock->countTimeLeft, 118);
    ASSERT_TRUE(game->Press("ButtonSetting"));
    Advance(5);
    EXPECT_FLOAT_EQ(clock->countTimeLeft, 118);
    game->Key(KeyCode::Escape);
    Advance(2.5);
    EXPECT_FLOAT_EQ(clock->countTimeLeft, 117);
}

}  // namespace
