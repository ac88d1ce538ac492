// The start scene and the mode menu: the way into a game, the entry animation's guard, the mode
// buttons before and after the tutorial, and the back key of both scenes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/Data.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StateDump.h"
#include "platform/render/Canvas.h"
#include "play/SceneNames.h"
#include "screens/Menu.h"
#include "screens/ModeScreen.h"
#include "store/PlayerPrefs.h"
#include "support/TestGame.h"

namespace {

using Utilities::PlayerPrefs;

Options SceneOption(const char* name) {
    Options o;
    o.scene = name;
    return o;
}

/// The menu after Home, with the tutorial progress `countHelp` on disk.
std::unique_ptr<TestGame> MenuWithTutorialAt(int countHelp) {
    auto t = std::make_unique<TestGame>(SceneOption(SceneNames::MENU));
    PlayerPrefs::SetInt(Data::KEY_HELP, countHelp);
    PlayerPrefs::Flush();
    SceneManager::LoadScene(SceneNames::MENU);
    t->Advance(1.0 / 60);
    return t;
}

TEST(StartScene, OpensTheClassic10x10GameAtOnceWithTheTutorialTreatedAsDone) {
    TestGame t(SceneOption(SceneNames::START));
    t.Advance(0.3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), SceneNames::START);
    EXPECT_EQ(StateDump::At("music"), "bg") << "the music starts with the app";
    t.Advance(0.2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), SceneNames::GAME_PLAY);
    EXPECT_EQ(Data::idTypeGame, 10);
    EXPECT_EQ(Data::MATRIX_N, 10);
    EXPECT_EQ(Data::countHelp, 4);
    EXPECT_EQ(PlayerPrefs::GetInt(Data::KEY_HELP, 0), 0) << "only this run skips the tutorial";
}

TEST(Menu, ShowsOnlyThe8x8ButtonUntilTheTutorialHasBeenFinished) {
    const struct {
        int countHelp;
        std::vector<int> modes;
        float y88;
    } cases[] = {
        {0, {8}, Menu::Y_88_ALONE},
        {4, {8, 9, 10, 11}, Menu::Y_88_ALL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.countHelp);
        auto t = MenuWithTutorialAt(c.countHelp);
        t->Advance(2.0);
        const ModeScreen* menu = ModeScreen::instance;
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(StateDump::At("menu.modes"), nlohmann::ordered_json(c.modes));
        EXPECT_FLOAT_EQ(menu->button88->anchoredPosition.y, c.y88);
        EXPECT_FLOAT_EQ(menu->button88->transform().localScale.x, 1);
        if (c.countHelp > 0) {
            EXPECT_FLOAT_EQ(menu->buttonBomb->anchoredPosition.x, -155);
            EXPECT_FLOAT_EQ(menu->buttonRotate->anchoredPosition.x, 155);
        }
        EXPECT_FLOAT_EQ(menu->character->anchoredPosition.y, 0);
        EXPECT_FLOAT_EQ(menu->top->anchoredPosition.y, -160);
    }
}

TEST(Menu, ATapDuringTheEntryIsIgnoredAndTheFirstTapAfterItIsTheOnlyOneTaken) {
    auto t = MenuWithTutorialAt(4);
    Data::idTypeGame = 0;
    t->Advance(1.0);
    ASSERT_TRUE(t->Press("button1010"));
    t->Advance(0.55);
    EXPECT_FALSE(ModeScreen::instance->isEndEffect) << "the settings button has not landed yet";
    t->Advance(0.15);  // 1.75 s after the start
    EXPECT_TRUE(ModeScreen::instance->isEndEffect);
    EXPECT_EQ(Data::idTypeGame, 0) << "the early tap chose nothing";
    ASSERT_TRUE(t->Press("buttonBomb"));
    ASSERT_TRUE(t->Press("button1010"));  // during the way out
    EXPECT_EQ(Data::idTypeGame, 11);
    t->Advance(2.1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), SceneNames::MENU) << "0.4 s + 1.4 s + the 0.5 s fade";
    t->Advance(0.3);
    EXPECT_EQ(SceneManager::ActiveSceneName(), SceneNames::GAME_PLAY);
    EXPECT_EQ(Data::idTypeGame, 11);
}

TEST(Menu, EachModeButtonOpensItsMode) {
    const struct {
        const char* button;
        int mode, n;
    } cases[] = {{"button88", 8, 8}, {"buttonRotate", 9, 8}, {"button1010", 10, 10}, {"buttonBomb", 11, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        auto t = MenuWithTutorialAt(4);
        t->Advance(1.8);
        ASSERT_TRUE(t->Press(c.button));
        t->Advance(2.4);
        EXPECT_EQ(SceneManager::ActiveSceneName(), SceneNames::GAME_PLAY);
        EXPECT_EQ(Data::idTypeGame, c.mode);
        EXPECT_EQ(Data::MATRIX_N, c.n);
    }
}

TEST(Menu, TheBackKeyClosesItsOwnPopupsAndOtherwiseQuits) {
    const struct {
        int idPopup;
        bool quits;
        int idAfter;
    } cases[] = {
        // 3, 4 and 5 close the leaderboard, its notice or its rename controls (set here without
        // opening them): the leaderboard's pop is still running, the notice restores the id at
        // the opening (0), the rename controls give the panel's id back.
        {0, true, 0},  {1, false, 0}, {2, true, 2},   {3, false, 3},   {4, false, 0},  {5, false, 3},
        {6, false, 6}, {7, true, 7},  {10, true, 10}, {11, true, 11}, {-1, true, -1}, {12, true, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.idPopup);
        TestGame t(SceneOption(SceneNames::MENU));
        t.Advance(2.0);
        Data::idPopup = c.idPopup;
        t.Key(KeyCode::Escape);
        EXPECT_EQ(Application::QuitRequested(), c.quits);
        EXPECT_EQ(Data::idPopup, c.idAfter);
        if (c.idPopup == 1) {
            // As after Home from the settings: the first press closes the closed pop-up.
            t.Key(KeyCode::Escape);
            EXPECT_TRUE(Application::QuitRequested()) << "the second back press quits";
        }
    }
}

}  // namespace
