// The end of a game: the revive offer and its video, the end sequence, the game-over and
// best-score screens and their advertisement rule, replay from the game-over screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdNetController.h"
#include "audio/SoundManager.h"
#include "board/Block.h"
#include "board/Cell.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "items/PoolsBlockEnd.h"
#include "platform/ads/AdScreen.h"
#include "platform/core/GameObject.h"
#include "platform/core/StateDump.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Canvas.h"
#include "platform/render/Locate.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/UI.h"
#include "play/Manager.h"
#include "play/SceneNames.h"
#include "screens/GameOver.h"
#include "screens/HighScore.h"
#include "screens/SaveMe.h"
#include "store/PlayerPrefs.h"
#include "support/TestGame.h"

namespace {

using Utilities::PlayerPrefs;

/// Seconds from the scene start until a rewarded video and an interstitial are loaded: the first
/// periodic check at 5 s, then the 1 s load.
constexpr double ADS_LOADED = 6.3;

// Works on a list already taken, so that one TakePlayed call can be searched for several names.
int Count(const std::vector<SoundManager::Played>& played, const std::string& name) {
    return static_cast<int>(std::count_if(played.begin(), played.end(), [&](const auto& p) { return p.name == name; }));
}

// Plays the end of a game through the real managers and screens on a manual clock. The usual path
// is Start, then Stick or GameOverFunction, then steps of the clock to the moments at which
// screens, sounds and advertisements should change. Preferences live in the fixture's folder, so
// they carry over between games started within one test.
class EndOfGameTest : public ::testing::Test {
protected:
    // The game goes first, so nothing it still runs can change the flags after they are reset.
    // They are static and would otherwise leak into the next test.
    void TearDown() override {
        game.reset();
        Data::isShowInterstitial = true;
        Data::isViewVideo = false;
    }
    /// Opens the play scene of `mode`; with `withAds`, runs on until the ads have loaded.
    void Start(int mode, bool withAds) {
        Options o;
        o.mode = mode;
        o.dataDir = dir.path();
        // The old game must be gone before the new one is built: make_unique runs before the
        // assignment, so without this reset two games would exist at once and share the static
        // instances.
        game.reset();
        game = std::make_unique<TestGame>(o);
        game->Advance(withAds ? ADS_LOADED : Manager::LoadDelay(Data::MATRIX_N) + 0.6);
        // These pointers belong to the scene just loaded, so they are fetched again at each Start.
        m = Manager::instance;
        cells = Cells::instance;
        // Drops the sounds of loading, so that later counts start from zero.
        SoundManager::TakePlayed();
    }
    void Advance(double seconds) { game->Advance(seconds); }
    /// Every cell occupied: nothing fits.
    void FillBoard() {
        // Cells are set directly and not by a placement, so the full rows and columns stay where
        // they are. Colours vary along the diagonals: row 2, column 5 gets 7 % 6 = 1.
        for (int i = 0; i < Data::MATRIX_N; ++i)
            for (int j = 0; j < Data::MATRIX_N; ++j) cells->SetActiveCell(true, (i + j) % 6, Cell::JEWEL, i, j);
    }
    int EmptyCells() {
        int n = 0;
        for (int i = 0; i < Data::MATRIX_N; ++i)
            for (int j = 0; j < Data::MATRIX_N; ++j) n += !cells->IsActiveCell(i, j);
        return n;
    }
    /// A button press through the touch path.
    void Press(const std::string& name) {
        // The button must exist, be active up through its parents and have a point on the screen.
        // A failed check leaves only this helper, and the test goes on.
        GameObject* o = Locate::Object(name);
        Vec2 at;
        ASSERT_TRUE(o && o->activeInHierarchy() && Locate::ScreenPoint(*o, at)) << name;
        Input::FeedPointerDown(at);
        // A frame between down and up lets the game see the press and the release separately. Two
        // more frames give the click time to act.
        Advance(1.0 / 60);
        Input::FeedPointerUp(at);
        Advance(2.0 / 60);
    }
    /// Reaches the revive offer from a stuck game worth 20 points.
    void Stick() {
        // The score is set before the check because the check ends the game and stores the best.
        // With no earlier best, these 20 points are a new one.
        m->SetScore(20);
        FillBoard();
        m->CheckAbilitiContinue();
    }
    AdScreen* Video() { return AdNetController::instance->rewardBasedVideo->Screen(); }
    // Null both when there is no interstitial object and when it has no page open, so tests can
    // read it as "nothing shown".
    AdScreen* Interstitial() {
        const auto& ad = AdNetController::instance->interstitialAdNet;
        return ad ? ad->Screen() : nullptr;
    }
    bool HasSaved() { return PlayerPrefs::HasKey(Data::KEY_GAME_DATA); }

    // Declared before the game, so the folder is removed after the game that uses it.
    TempDir dir;
    std::unique_ptr<TestGame> game;
    Manager* m = nullptr;
    Cells* cells = nullptr;
};

// The offer needs a loaded video and a game that has not been revived. In the other two cases the
// end sequence must start at once, and declining the offer must lead to that same sequence.
TEST_F(EndOfGameTest, AStuckGameOffersTheReviveOnlyOnceAndOnlyWithAVideo) {
    const struct {
        const char* name;
        bool videoLoaded, alreadyRevived, offered;
        const char* declineBy;  ///< "Escape" (the back key) or a button name
    } cases[] = {
        {"first time, declined with the back key", true, false, true, "Escape"},
        {"first time, declined with No thanks", true, false, true, "SaveMeNoThanks"},
        {"already revived", true, true, false, ""},
        {"no video loaded", false, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(8, c.videoLoaded);
        // Marks the revive as used without playing through a video.
        m->isSaveMe = c.alreadyRevived;
        // Saves a game first, so that its removal by the game over can be seen.
        m->SaveGameData();
        ASSERT_TRUE(HasSaved());
        Stick();
        EXPECT_TRUE(Data::isGameOver);
        EXPECT_EQ(PlayerPrefs::GetInt(Data::KEY_BEST_SCORE, 0), 20) << "the best is on disk already";
        EXPECT_FALSE(HasSaved());
        EXPECT_EQ(Data::idPopup == 7, c.offered);
        EXPECT_EQ(SaveMe::instance->IsOpen(), c.offered);
        EXPECT_EQ(Data::isPauseGame, !c.offered) << "the end sequence pauses the game, the offer does not";
        EXPECT_EQ(m->spriteEnd->gameObject().activeSelf(), !c.offered);
        if (c.offered) {
            EXPECT_TRUE(m->isSaveMe);
            EXPECT_EQ(StateDump::Dump()["music"], "saveme");
            // Pausing the app is a moment at which a game could be saved again, and that would
            // bring the lost game back on the next start.
            m->OnApplicationPause(true);
            EXPECT_FALSE(HasSaved()) << "closing the app at the offer loses the game";
            if (std::string(c.declineBy) == "Escape") {
                Input::FeedKeyDown(KeyCode::Escape);
                Advance(1.0 / 60);
            } else {
                Press(c.declineBy);
            }
            EXPECT_EQ(Data::idPopup, 0);
            EXPECT_TRUE(Data::isPauseGame);
            EXPECT_TRUE(m->spriteEnd->gameObject().activeSelf());
            Advance(0.5);
            EXPECT_FALSE(SaveMe::instance->IsOpen());
            // The offer is declined within a few frames of opening, while its frame may still be
            // growing. Its scale must end at 1, not at the value where the pop was cut off.
            EXPECT_EQ(SaveMe::instance->Frame->transform.localScale.x, 1) << "at rest after the interrupted pop";
            EXPECT_EQ(StateDump::Dump()["music"], "bg");
        }
    }
}

TEST_F(EndOfGameTest, TheEndSequenceRunsItsStepsOnTimeAndReplayStartsAfresh) {
    Start(8, false);
    // The best is set in both places: the manager's copy decides whether 30 points are a new best,
    // and the stored one is read back below.
    PlayerPrefs::SetInt(Data::KEY_BEST_SCORE, 100);
    m->bestScore = 100;
    m->SetScore(30);
    // Eight cells in row 0 and one in row 5 give the nine covers expected below, and two rows far
    // enough apart to tell their fades from each other.
    for (int j = 0; j < 8; ++j) cells->SetActiveCell(true, 2, Cell::JEWEL, 0, j);
    cells->SetActiveCell(true, 4, Cell::JEWEL, 5, 5);
    m->SaveGameData();
    m->SetTxtEnd(true, true);
    m->GameOverFunction();
    // Taken once and kept, because both sounds are looked up in the same batch.
    auto played = SoundManager::TakePlayed();
    EXPECT_EQ(Count(played, "over"), 1);
    EXPECT_EQ(Count(played, "Up"), 1);
    EXPECT_TRUE(Data::isPauseGame && Data::isGameOver);
    EXPECT_EQ(PoolsBlockEnd::instance->LiveCount(), 9) << "a cover on every occupied cell";
    EXPECT_FALSE(HasSaved());
    EXPECT_EQ(PlayerPrefs::GetInt(Data::KEY_BEST_SCORE, 0), 100);
    // Row 0 starts fading at once, row 5 half a second later.
    Advance(0.3);
    EXPECT_LT(cells->GetCell(0, 3)->sprFront->color.a, 1.0f);
    EXPECT_EQ(cells->GetCell(5, 5)->sprFront->color.a, 1.0f);

    Advance(0.4);  // 0.7 s: the banner's pop, half a second after it appeared
    EXPECT_GT(m->spriteEnd->transform().localScale.x, 1.2f);
    Advance(1.7);  // 2.4 s: nothing has flown yet
    EXPECT_NEAR(m->board->position().y, 1.1f, 1e-3f);
    EXPECT_EQ(Data::idPopup, 0);
    Advance(0.7);  // 3.1 s: board and tray gone, the game-over screen open
    EXPECT_NEAR(m->board->position().y, 12, 1e-3f);
    EXPECT_NEAR(m->bot->position().y, -8, 1e-3f);
    EXPECT_EQ(Data::idPopup, 2);
    EXPECT_TRUE(GameOver::instance->IsOpen());
    EXPECT_TRUE(m->blocks.empty());
    EXPECT_EQ(PoolsBlockEnd::instance->LiveCount(), 0);
    EXPECT_FALSE(m->spriteEnd->gameObject().activeSelf());
    SoundManager::TakePlayed();
    // 2 s divided by 0.287 s is just under 7 ticks, so 6 to 8 leaves room for one tick either way.
    Advance(2.1);  // the counts take 2 s, ticking about every 0.287 s
    EXPECT_EQ(GameOver::instance->txtScore->text, "30");
    EXPECT_EQ(GameOver::instance->txtHighScore->text, "100");
    const int ticks = Count(SoundManager::TakePlayed(), "score");
    EXPECT_GE(ticks, 6);
    EXPECT_LE(ticks, 8);
    EXPECT_FALSE(HighScore::instance->IsOpen()) << "no new best";

    Press("GameOverReplay");
    // The card is still active while it pops away, so the second press finds the button and really
    // tests the repeat.
    Press("GameOverReplay");  // a double tap starts one game
    EXPECT_FALSE(Data::isGameOver || Data::isPauseGame);
    EXPECT_EQ(Data::idPopup, 0);
    EXPECT_EQ(m->score, 0);
    // Split in two: the card must be gone after the first wait, and the new pieces and the
    // returning board are checked after the second.
    Advance(0.45);
    EXPECT_FALSE(GameOver::instance->IsOpen()) << "hidden after its pop";
    Advance(1.2);
    EXPECT_EQ(m->blocks.size(), 3u);
    EXPECT_EQ(EmptyCells(), 64);
    EXPECT_NEAR(m->board->position().y, 1.1f, 1e-3f);
}

// With ads loaded, a missing interstitial must come from the rule for a new best and not from
// having none to show. It is held back until the celebration closes.
TEST_F(EndOfGameTest, ANewBestOpensTheCelebrationAndClosingItShowsTheInterstitial) {
    Start(8, true);
    m->SetScore(50);
    // The folder starts without a stored best, so 50 points count as a new one.
    ASSERT_TRUE(m->isHighScore);
    m->GameOverFunction();
    Advance(3.1);
    ASSERT_TRUE(GameOver::instance->IsOpen());
    EXPECT_EQ(Interstitial(), nullptr) << "no interstitial over a new best";
    SoundManager::TakePlayed();
    // 5.4 s after the end began the celebration is still closed; 0.3 s later it is open.
    Advance(2.3);
    EXPECT_FALSE(HighScore::instance->IsOpen());
    Advance(0.3);
    ASSERT_TRUE(HighScore::instance->IsOpen());
    EXPECT_EQ(Data::idPopup, 10);
    EXPECT_EQ(Count(SoundManager::TakePlayed(), "newbest"), 1);
    HighScore& hs = *HighScore::instance;
    // The screen takes about 2 s to grow in and then counts for 1 s. At 2.5 s the number is
    // between 0 and 50, at 3.1 s it is 50, and by 4.2 s the Share button has its full size.
    Advance(2.0 + 0.5);  // grown in, half-way through the count
    EXPECT_GT(hs.bestScore, 0);
    EXPECT_LT(hs.bestScore, 50);
    EXPECT_EQ(hs.buttonShare->transform.localScale.x, 0) << "Share grows only after the count";
    Advance(0.6);
    EXPECT_EQ(hs.txtScore->text, "50");
    Advance(1.1);
    EXPECT_NEAR(hs.buttonShare->transform.localScale.x, 1, 1e-3f);

    Press("HighScoreClose");
    Advance(0.45);
    EXPECT_FALSE(hs.IsOpen());
    EXPECT_EQ(Data::idPopup, 2);
    // Closing puts the count and the close button back to their starting values, so that the next
    // celebration can play from the beginning.
    EXPECT_EQ(hs.txtScore->text, "0");
    EXPECT_EQ(hs.buttonClose->transform.localScale.x, 0);
    EXPECT_NE(Interstitial(), nullptr);
}

TEST_F(EndOfGameTest, EachEndScreenHidesWhatLiesUnderIt) {
    Start(8, false);
    // Returns null for a shade that exists but is hidden as well as for one that is missing, so a
    // null result below means that nothing is drawn.
    auto shade = [](const char* name) -> const Image* {
        const GameObject* o = Locate::Object(name);
        return o && o->activeInHierarchy() ? o->GetComponent<Image>() : nullptr;
    };
    // Compares with the whole window, not the design area, so a shade that left a strip at an edge
    // would fail.
    auto coversTheScreen = [](const Image* image) {
        const Rect r = UILayout::ScreenRect(image->gameObject());
        return r.x <= 0 && r.y <= 0 && r.x + r.width >= Screen::width() && r.y + r.height >= Screen::height();
    };
    m->SetScore(50);
    m->GameOverFunction();
    Advance(3.1);
    ASSERT_TRUE(GameOver::instance->IsOpen());
    // The game-over card over a dark backdrop: the header's score does not peek out above it.
    const Image* backdrop = shade("GameOverShade");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_GE(backdrop->color.a, 0.9f);
    EXPECT_TRUE(coversTheScreen(backdrop));
    // The best-score screen over the card: opaque, so the card's score and best do not show through.
    Advance(2.6);
    ASSERT_TRUE(HighScore::instance->IsOpen());
    const Image* opaque = shade("HighScoreShade");
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(opaque->color.a, 1.0f);
    EXPECT_TRUE(coversTheScreen(opaque));
    // The close button starts at scale 0, so the screen gets time to finish growing and counting
    // before the press.
    Advance(4);
    Press("HighScoreClose");
    Advance(0.5);
    EXPECT_EQ(shade("HighScoreShade"), nullptr);
    EXPECT_NE(shade("GameOverShade"), nullptr) << "back on the card";
    GameOver::instance->SetActive(false, false);
    Advance(1.5);
    EXPECT_EQ(shade("GameOverShade"), nullptr) << "the backdrop goes with the card";
}

// The flag works for one game over: when it is false the interstitial is skipped, and the same
// call sets it back to true. Game 3 therefore shows none and game 4 shows one again.
TEST_F(EndOfGameTest, TheInterstitialRuleOverSeveralGames) {
    Start(8, true);
    // Each game ends without a new best; the third comes after a video closed early.
    const struct {
        bool afterUnwatchedVideo, shown;
    } games[] = {{false, true}, {false, true}, {true, false}, {false, true}};
    for (const auto& g : games) {
        if (g.afterUnwatchedVideo) Data::isShowInterstitial = false;
        GameOver::instance->SetActive(true, false);
        Advance(0.1);
        EXPECT_EQ(Interstitial() != nullptr, g.shown);
        EXPECT_TRUE(Data::isShowInterstitial) << "the next game over may show one";
        // The page is closed before the next round, so that an interstitial seen there is a new
        // one. The 1.2 s wait below covers the 1 s load.
        if (AdScreen* page = Interstitial()) page->Close();
        GameOver::instance->SetActive(false, false);
        Advance(1.2);  // the next interstitial loads
    }
}

// Both board sizes are played because the limits of the square depend on the size.
TEST_F(EndOfGameTest, AVideoWatchedLongEnoughRevivesInsideTheSquareBounds) {
    for (int mode : {8, 10}) {
        SCOPED_TRACE(mode);
        Start(mode, true);
        const int n = Data::MATRIX_N;
        Stick();
        ASSERT_EQ(Data::idPopup, 7);
        Press("SaveMeOK");
        ASSERT_NE(Video(), nullptr);
        EXPECT_TRUE(Data::isViewVideo);
        // 6.5 s is enough to earn the revive; a video closed after 5 s ends the game in another
        // test here.
        Advance(6.5);
        Video()->Close();
        Advance(0.35);
        EXPECT_TRUE(Data::isGameOver) << "the square shakes first";
        Advance(1.9);
        EXPECT_FALSE(Data::isGameOver);
        EXPECT_FALSE(Data::isPauseGame);
        EXPECT_EQ(m->score, 20) << "a revive gives no points";
        ASSERT_EQ(EmptyCells(), 25);
        // n lies past the last index, so the first empty cell found replaces it. The scan then
        // leaves the lowest row and the leftmost column of the opened area.
        int low = n, left = n;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (!cells->IsActiveCell(i, j)) low = std::min(low, i), left = std::min(left, j);
        // A square of five starting at n - 6 ends at n - 2. On 8 cells the highest start is 2 and
        // the square covers 2 to 6, leaving index 7 untouched; on 10 cells the highest start is 4.
        EXPECT_LE(low, n - 6);
        EXPECT_LE(left, n - 6);
        // 25 empty cells in total, with these 25 among them, prove that the opening is exactly one
        // 5 by 5 square.
        for (int i = low; i < low + 5; ++i)
            for (int j = left; j < left + 5; ++j) EXPECT_FALSE(cells->IsActiveCell(i, j)) << i << "," << j;
        EXPECT_EQ(cells->TransformOf(low, left)->localRotation, 0);

        // Stuck again: no second offer.
        FillBoard();
        // The manager still remembers the revive, so a second stuck board goes straight to the end
        // sequence.
        m->CheckAbilitiContinue();
        EXPECT_NE(Data::idPopup, 7);
        EXPECT_TRUE(Data::isPauseGame);
    }
}

// Repeats the random choice 30 times on each board size and looks at the extremes. Both the row
// and the column must reach 0 and n - 6, so a range that is too narrow fails as well as one that
// is too wide.
TEST_F(EndOfGameTest, TheReviveSquareNeverReachesTheTopRowOrTheRightColumn) {
    for (int mode : {8, 10}) {
        SCOPED_TRACE(mode);
        Start(mode, false);
        const int n = Data::MATRIX_N;
        std::vector<int> lows, lefts;
        for (int draw = 0; draw < 30; ++draw) {
            // Each draw needs a full board again, or the holes of the draw before would be taken
            // for part of the new square.
            FillBoard();
            Data::isGameOver = true;
            m->SaveMeEat();
            // Waits out the shaking and the removal, since the empty cells are read right after.
            Advance(1.9);
            int low = n, left = n;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    if (!cells->IsActiveCell(i, j)) low = std::min(low, i), left = std::min(left, j);
            lows.push_back(low);
            lefts.push_back(left);
        }
        for (const auto* v : {&lows, &lefts}) {
            EXPECT_EQ(*std::min_element(v->begin(), v->end()), 0);
            EXPECT_EQ(*std::max_element(v->begin(), v->end()), n - 6);
        }
    }
}

// With nothing to shake or remove there is no animation whose end could finish the revive, so the
// flag must drop within the call itself. The clock is not stepped here.
TEST_F(EndOfGameTest, AnEmptyReviveSquareFinishesAtOnce) {
    Start(8, false);
    Data::isGameOver = true;
    cells->EatCellsSaveMe(0, 0);
    EXPECT_FALSE(Data::isGameOver);
    // Five rows from 4 would reach row 8, while the last row of this board is 7.
    cells->EatCellsSaveMe(4, 0);  // off the board: refused
    EXPECT_EQ(EmptyCells(), 64);
}

TEST_F(EndOfGameTest, TheBackKeyClosesTheAdvertisementOnTopAndNothingUnderIt) {
    Start(8, true);
    // Keeps 20 points from being a new best, so the interstitial comes directly with the game-over
    // screen.
    m->bestScore = 100;
    // The interstitial over the game-over screen: back closes it, the screen under it stays.
    m->SetScore(20);
    m->GameOverFunction();
    Advance(3.2);
    ASSERT_TRUE(GameOver::instance->IsOpen());
    ASSERT_NE(Interstitial(), nullptr);
    Input::FeedKeyDown(KeyCode::Escape);
    Advance(0.5);
    EXPECT_EQ(Interstitial(), nullptr);
    EXPECT_TRUE(GameOver::instance->IsOpen()) << "no new game starts behind the advertisement";
    EXPECT_EQ(Data::idPopup, 2);
    EXPECT_EQ(m->score, 20);
    // With the page gone, back reaches the game-over screen again: a new game.
    Input::FeedKeyDown(KeyCode::Escape);
    Advance(2);
    EXPECT_EQ(m->score, 0);
    // Gives the new game time to set up before it is made to stick. The replay also has to clear
    // the used revive, or no offer would appear here.
    Advance(2);

    // The video: back is its close control, so closing it early ends the game; the revive
    // offer under it does not hear the key.
    Stick();
    Press("SaveMeOK");
    // 3 s is too short to earn the revive, so closing the video with the key counts as giving up.
    Advance(3);
    ASSERT_NE(Video(), nullptr);
    Input::FeedKeyDown(KeyCode::Escape);
    Advance(0.1);
    EXPECT_EQ(Video(), nullptr);
    // The result of the video is acted on shortly after its page closes, so the clock moves on
    // before the end sequence is checked.
    Advance(0.35);
    EXPECT_TRUE(Data::isPauseGame) << "the end sequence runs";
    EXPECT_FALSE(Data::isShowInterstitial);
}

// Closing early has two effects: the end sequence runs instead of the revive, and the coming game
// over skips its interstitial. That skip uses up the flag, so the last check finds it true again.
TEST_F(EndOfGameTest, AVideoClosedEarlyEndsTheGameWithNoInterstitial) {
    Start(8, true);
    m->bestScore = 100;  // no new best: the game-over screen applies the advertisement rule
    Stick();
    Press("SaveMeOK");
    Advance(5);
    Video()->Close();
    Advance(0.35);
    EXPECT_TRUE(Data::isPauseGame) << "the end sequence runs";
    EXPECT_FALSE(Data::isShowInterstitial);
    Advance(3.1);
    EXPECT_NEAR(m->board->position().y, 12, 1e-3f) << "the tweens paused for the video run again";
    EXPECT_TRUE(GameOver::instance->IsOpen());
    EXPECT_EQ(Interstitial(), nullptr);
    EXPECT_TRUE(Data::isShowInterstitial) << "the next game over shows one";
}

// Opens the screen directly, without ending a game, since the title depends on the mode alone. A
// new game is started for each mode.
TEST_F(EndOfGameTest, TheGameOverTitleFollowsTheMode) {
    const struct {
        int mode;
        const char* title;
    } cases[] = {{8, "title_classic8"}, {9, "title_time"}, {10, "title_classic10"}, {11, "title_bomb"}};
    for (const auto& c : cases) {
        Start(c.mode, false);
        GameOver::instance->SetActive(true, false);
        ASSERT_NE(GameOver::instance->title->sprite, nullptr);
        EXPECT_EQ(GameOver::instance->title->sprite->name, c.title);
    }
}

// A full board is saved and then restored in two ways. The check for a possible move has to run on
// loading too, or the player would be left with pieces that cannot be placed.
TEST_F(EndOfGameTest, AStoredGameWhosePiecesFitNowhereEndsOrOffersTheReviveAtOnce) {
    Start(8, false);
    FillBoard();
    m->SetScore(40);
    m->SaveGameData();
    // Kept in a variable because the first restart ends the game and deletes the saved one.
    const std::string stored = PlayerPrefs::GetString(Data::KEY_GAME_DATA, "");
    ASSERT_FALSE(stored.empty());

    // Started again before any video has loaded: the game ends.
    Start(8, false);
    EXPECT_TRUE(Data::isPauseGame);
    EXPECT_TRUE(Data::isGameOver);
    EXPECT_FALSE(HasSaved());
    EXPECT_EQ(PlayerPrefs::GetInt(Data::KEY_BEST_SCORE, 0), 40);

    // With a video loaded (the ads outlive the scene): the offer.
    Start(8, true);
    // The first start of this game had nothing saved and served to load the video. The stuck game
    // is then put back and the scene loaded again in the same game, so the restore happens with a
    // video at hand.
    PlayerPrefs::SetString(Data::KEY_GAME_DATA, stored);
    SceneManager::LoadScene(SceneNames::GAME_PLAY);
    Advance(Manager::LoadDelay(8) + 0.2);
    EXPECT_EQ(Data::idPopup, 7);
    EXPECT_TRUE(SaveMe::instance->IsOpen());
}

}  // namespace
