/*
 * Runs the ads controller in a headless game on a clock the tests can move, and checks loading,
 * showing, closing, click limits and rewards. StartGame installs the clock, writes the remote
 * configuration, creates the controller and waits for its fetch; a test then advances game time
 * past the controller's five-second checks and presses ads through the touch input. Results are
 * read from the controller's fields, its section of the state dump and the captured log. The clock
 * source, the environment variables and the Data flags outlive a game, so TearDown puts them back,
 * and the tests that start a game per table row call it after each row.
 */
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ads/AdClock.h"
#include "ads/AdNetController.h"
#include "board/Data.h"
#include "platform/ads/AdScreen.h"
#include "platform/core/GameObject.h"
#include "platform/core/StateDump.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/io/SettingsStore.h"
#include "platform/render/Canvas.h"
#include "platform/render/UI.h"
#include "support/LogCapture.h"
#include "support/TestGame.h"

namespace {

/// 2024-03-10 14:23:45.5 local time.
const double AFTERNOON = AdClock::FromDate(2024, 3, 10, 14, 23, 45.5);

/// A headless game with the ads controller on a settable real clock: the clock starts at
/// `start` and runs with the game's real time.
class AdsTest : public ::testing::Test {
protected:
    // Must stand being run twice: two table tests call it at the end of each row, and the
    // framework calls it once more after the last one.
    void TearDown() override {
        game.reset();
        // The source set by StartGame captures this fixture, so it must not stay installed once
        // the fixture is gone.
        AdClock::SetSource({});
        for (const char* name : {"POLYGEM_ADS_FILL", "POLYGEM_ADS_VIDEO_SECONDS"}) unsetenv(name);
        // ShowReward sets isViewVideo and a video closed too early clears isShowInterstitial; left
        // that way, they would leak into the next case.
        Data::isShowInterstitial = true;
        Data::isViewVideo = false;
    }

    /// Starts the game; `remoteFile` (if not empty) is the remote configuration's content.
    void StartGame(const std::string& remoteFile = R"({"ShowBanner": true, "isKeywordGame": true})") {
        game = std::make_unique<TestGame>();
        // clockBase is read at each call, so a test can jump the clock without running the game.
        // To make it read X now, set clockBase to X minus the present realtimeSinceStartup().
        AdClock::SetSource([this] { return clockBase + Time::realtimeSinceStartup(); });
        // The temporary stream is closed at the end of this statement, so the whole content is on
        // disk before the controller exists. With an empty string no file is written here.
        if (!remoteFile.empty()) std::ofstream(AdNetController::RemoteConfigPath()) << remoteFile;
        ads = AdNetController::Create();
        game->Advance(0.05);
        // Waits for the fetch to end, so that the switches are settled when the test reads them.
        // The 0.05 s above counts towards the first check at 5 s.
        ads->remoteConfig()->WaitForPending();
    }

    /// Presses a UI element through the touch path.
    void Press(GameObject* object) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(object, nullptr);
        const Vec2 at = UILayout::ScreenRect(*object).Center();
        Input::FeedPointerDown(at);
        // A frame passes between down and up so that the game sees them as separate events. A
        // whole press takes three frames of game time.
        game->Advance(Game::FRAME);
        Input::FeedPointerUp(at);
        game->Advance(2 * Game::FRAME);
    }

    // Null when there is no video, no open page or no close button, so the tests also use it to
    // tell whether the video is on screen.
    GameObject* VideoClose() {
        AdScreen* screen = ads->rewardBasedVideo ? ads->rewardBasedVideo->Screen() : nullptr;
        return screen ? screen->gameObject().FindDeep("AdClose") : nullptr;
    }

    nlohmann::ordered_json Dump() { return StateDump::Dump()["ads"]; }

    // What the real clock reads when the game's real time is zero. The default lies hours before
    // the 23:59 marker, so no test meets a change of day by accident.
    double clockBase = AFTERNOON;
    // Belongs to the fixture, not to a game: messages of one table row are still there in the next
    // unless cleared.
    LogCapture log;
    std::unique_ptr<TestGame> game;
    // Set by StartGame and not owned here; use it only while that game lives.
    AdNetController* ads = nullptr;
};

// The middle case starts from 00:59:50 on the 11th (23:59:50 plus 3600 s), so its marker falls on
// the 11th and keeps the 50 seconds. The last one checks a leap day from its very first second.
TEST(AdClockTest, EndOfDayMarkerKeepsSecondsAndMovesTo2359) {
    const struct {
        double t, expected;
    } cases[] = {
        {AFTERNOON, AdClock::FromDate(2024, 3, 10, 23, 59, 45.5)},
        {AdClock::FromDate(2024, 3, 10, 23, 59, 50) + 3600, AdClock::FromDate(2024, 3, 11, 23, 59, 50)},
        {AdClock::FromDate(2024, 2, 29, 0, 0, 0), AdClock::FromDate(2024, 2, 29, 23, 59, 0)},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(AdClock::EndOfDayMarker(c.t), c.expected) << AdClock::DateTimeText(c.t);
    double back = 0;
    // The text form must give back the identical double, half second included, whereas
    // DateTimeText drops the fraction.
    ASSERT_TRUE(AdClock::FromText(AdClock::ToText(AFTERNOON), back));
    EXPECT_EQ(back, AFTERNOON);
    // Digits followed by something else are refused as a whole, not read as 12.
    EXPECT_FALSE(AdClock::FromText("12x", back));
    EXPECT_EQ(AdClock::DateTimeText(AFTERNOON), "2024-03-10 14:23:45");
}

TEST_F(AdsTest, RemoteSwitchesComeFromTheDataFolderFile) {
    const struct {
        const char* file;
        bool showBanner, keyword;
    } cases[] = {
        {R"({"ShowBanner": true, "isKeywordGame": false})", true, false},
        {R"({"ShowBanner": false, "isKeywordGame": true})", false, true},
        {"", false, false},                              // never reached: the defaults
        {"{ not json", false, false},                    // a faulted fetch: the defaults
        {R"({"ShowBanner": "yes"})", false, false},      // not a boolean: ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        StartGame(c.file);
        EXPECT_EQ(ads->isShowBanner.load(), c.showBanner);
        EXPECT_EQ(ads->isKeywordGame.load(), c.keyword);
        const AdRequest request = ads->createRequestAds();
        // Compares two truth values, so it fails both when the keyword is missing with the switch
        // on and when it is sent with the switch off.
        EXPECT_EQ(request.keywords.size() == 1 && request.keywords[0] == "game", c.keyword);
        EXPECT_FALSE(request.tagForChildDirectedTreatment) << "the game is not directed at children";
        game->Advance(7);  // the first check at 5 s, the banner's load after 1 s more
        EXPECT_EQ(Dump()["bannerShown"], c.showBanner);
        EXPECT_EQ(ads->canvasBgBottomAds->gameObject().activeSelf(), c.showBanner);
        // Ends this row's game and restores the globals before the next StartGame.
        TearDown();
    }
}

TEST_F(AdsTest, FirstCheckAfterFiveSecondsLoadsAndAnInterstitialReloadsWhenClosed) {
    StartGame();
    EXPECT_FALSE(SettingsStore::GetString("Key_TimeInMiliseconds").empty());  // first start: marker stored
    EXPECT_FALSE(ads->bbeAdNet);
    // 0.05 s from StartGame plus 4.8 s makes 4.85 s, just short of the first check.
    game->Advance(4.8);
    EXPECT_EQ(ads->interstitialAdNet, nullptr);
    EXPECT_FALSE(ads->isLoadingVideolAdNet);
    // Now at 6.25 s: the check at 5 s has started the loads and their 1 s is over.
    game->Advance(1.4);
    EXPECT_TRUE(ads->IsLoadedFullAdsAdNet());
    EXPECT_TRUE(ads->isLoadedVideolAdNet);

    ads->ShowInterstitial();
    AdScreen* page = ads->interstitialAdNet->Screen();
    ASSERT_NE(page, nullptr);
    // The page has to lie above the banner, which stays on the screen's own canvas order.
    EXPECT_GT(page->gameObject().GetComponent<Canvas>()->sortingOrder, BannerView::SORTING_ORDER);
    Press(page->gameObject().FindDeep("AdClose"));
    EXPECT_TRUE(log.Has(Log::Level::Info, "HandleInterstitialClosed event received"));
    EXPECT_FALSE(ads->bLoadedFullAds);
    EXPECT_TRUE(ads->bLoadingFullAds);  // reloaded at once
    // A load takes 1 s, so 1.1 s is enough for the one begun by the close.
    game->Advance(1.1);
    EXPECT_TRUE(ads->bLoadedFullAds);
}

TEST_F(AdsTest, NoFillGivesFailedAndTheNextCheckRetries) {
    // Set before the game starts, so it holds from the first load on.
    setenv("POLYGEM_ADS_FILL", "0", 1);
    StartGame();
    game->Advance(6.5);
    EXPECT_TRUE(log.Has(Log::Level::Info, "HandleInterstitialFailedToLoad event received with message: No fill"));
    EXPECT_TRUE(log.Has(Log::Level::Info, "hhh HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
    EXPECT_TRUE(log.Has(Log::Level::Info, "hhh HandleFailedToReceiveAd event received with message: No fill"));
    EXPECT_FALSE(ads->IsLoadedFullAdsAdNet());
    EXPECT_FALSE(ads->isLoadedVideolAdNet);
    EXPECT_FALSE(ads->bLoadingFullAds);
    // 6.55 s plus 4 s makes 10.55 s. The loads begun at 10 s would end at 11 s, so they are caught
    // while still under way.
    game->Advance(4);  // the second check at 10 s loads again
    EXPECT_TRUE(ads->bLoadingFullAds);
    EXPECT_TRUE(ads->isLoadingVideolAdNet);
}

TEST_F(AdsTest, TenBannerTapsLockAdsForAnHour) {
    StartGame();
    game->Advance(6.5);
    ASSERT_TRUE(Dump()["bannerShown"]);
    for (int tap = 0; tap < AdNetController::NUM_OF_LIMIT_CLICK; ++tap) Press(ads->bannerViewAdNet->Strip());
    EXPECT_EQ(Dump()["clicksToday"], AdNetController::NUM_OF_LIMIT_CLICK);
    EXPECT_TRUE(Dump()["lockout"]);
    EXPECT_FALSE(Dump()["bannerShown"]);
    EXPECT_FALSE(ads->IsLoadedFullAdsAdNet());
    // The lockout restarts this counter, while the day's count above keeps its ten clicks.
    EXPECT_EQ(ads->numOfClickOnAds, 0);

    const double lockedAt = clockBase + Time::realtimeSinceStartup();
    const struct {
        double secondsAfter;
        bool locked;
    } steps[] = {{3590, true}, {3601, false}};
    for (const auto& s : steps) {
        // Taking off the game's running time makes the clock read exactly lockedAt plus
        // secondsAfter at this moment.
        clockBase = lockedAt + s.secondsAfter - Time::realtimeSinceStartup();
        // Long enough to include one five-second check, which is where the lockout is looked at
        // again. The clock runs on meanwhile: the first step ends at 3595.1 s, still within the
        // hour.
        game->Advance(5.1);
        EXPECT_EQ(Dump()["lockout"], s.locked) << s.secondsAfter;
        EXPECT_EQ(Dump()["bannerShown"], !s.locked) << s.secondsAfter;
    }
}

TEST_F(AdsTest, ThirtiethClickOfTheDayLocksUntilTheDayIsOver) {
    clockBase = AdClock::FromDate(2024, 3, 10, 23, 50, 0);
    StartGame();
    // One short of the daily limit, so a single press reaches it. Tapping all the way there would
    // set off the ten-tap lockout first.
    SettingsStore::SetInt("Key_NumOfClicksToDay", AdNetController::NUM_OF_LIMIT_CLICK_TODAY - 1);
    game->Advance(6.5);
    Press(ads->bannerViewAdNet->Strip());
    EXPECT_TRUE(Dump()["lockout"]);
    EXPECT_FALSE(Dump()["bannerShown"]);
    game->Advance(5);
    EXPECT_TRUE(Dump()["lockout"]);  // same day: still locked

    // 23:59:50 is past the marker 23:59:00: a new counting day whose marker is a day later.
    clockBase = AdClock::FromDate(2024, 3, 10, 23, 59, 50) - Time::realtimeSinceStartup();
    // The lockout ends less than ten minutes after it began, so what lifts it is the new day and
    // not the one-hour limit.
    game->Advance(5.1);
    EXPECT_FALSE(Dump()["lockout"]);
    // The default of -1 tells a stored zero from a missing key.
    EXPECT_EQ(SettingsStore::GetInt("Key_NumOfClicksToDay", -1), 0);
    double marker = 0;
    ASSERT_TRUE(AdClock::FromText(SettingsStore::GetString("Key_TimeInMiliseconds"), marker));
    // Compared to the minute, because the marker keeps the seconds of the check that set it,
    // somewhere from 23:59:50 to 23:59:55. The log text below stops at the tens of seconds for the
    // same reason.
    EXPECT_EQ(AdClock::DateTimeText(marker).substr(0, 16), "2024-03-11 23:59");
    EXPECT_TRUE(log.Contains(Log::Level::Info, "hhh timeCM 2024-03-11 23:59:5"));
}

// Sets up by hand instead of through StartGame, because the bad texts must be stored before the
// controller is created. "nan" matters since the C library's number parsing would accept it.
TEST_F(AdsTest, BadStoredClockTextIsLoggedAndTakenAsNoLockout) {
    game = std::make_unique<TestGame>();
    SettingsStore::SetString("Key_TimeTempbeAdNet", "yesterday");
    SettingsStore::SetString("Key_TimeInMiliseconds", "nan");
    AdClock::SetSource([] { return AFTERNOON; });
    ads = AdNetController::Create();
    game->Advance(0.05);
    EXPECT_FALSE(ads->bbeAdNet);
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "\"yesterday\" is not a number"));
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "\"nan\" is not a number"));
}

TEST_F(AdsTest, RewardedVideoPaysOnlyWhenWatchedLongEnough) {
    // The video is 15 s long and sends its reward 6.5 s in; closing counts as watched after 6 s.
    const struct {
        // The countdown is the time left to the reward at 6.5 s, rounded up: closing at 3 s leaves
        // 3.5, shown as 4; at 6.2 s it leaves 0.3, shown as 1. That 6.2 s row lies between the two
        // limits, so it revives without a reward event.
        double closeAfter;
        bool revived, rewardEvent;
        const char* countdown;  ///< What the page says when it is closed.
    } cases[] = {{3, false, false, "Reward in 4 s"},
                 {5, false, false, "Reward in 2 s"},
                 {6.2, true, false, "Reward in 1 s"},
                 {7, true, true, "Reward earned - close the video"},
                 {16, true, true, "Reward earned - close the video"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closeAfter);
        StartGame();
        int revives = 0, gameOvers = 0;
        ads->onSaveMeEat = [&] { ++revives; };
        ads->onGameOver = [&] { ++gameOvers; };
        game->Advance(6.5);
        ASSERT_TRUE(ads->isLoadedVideolAdNet);
        ads->ShowReward();
        ASSERT_NE(VideoClose(), nullptr);
        EXPECT_TRUE(Data::isViewVideo);
        game->Advance(c.closeAfter);
        EXPECT_EQ(Dump()["videoSecondsLeft"] == 0, c.closeAfter >= 15);
        // Read before the press, since closing takes the page away.
        const GameObject* countdown = ads->rewardBasedVideo->Screen()->gameObject().FindDeep("AdCountdown");
        ASSERT_NE(countdown, nullptr);
        EXPECT_EQ(countdown->GetComponent<Text>()->text, c.countdown);
        Press(VideoClose());
        EXPECT_EQ(VideoClose(), nullptr);
        EXPECT_FALSE(ads->isLoadedVideolAdNet);
        // Gives the outcome callback time to arrive; each row then expects exactly one of the two.
        game->Advance(0.35);
        EXPECT_EQ(revives, c.revived ? 1 : 0);
        EXPECT_EQ(gameOvers, c.revived ? 0 : 1);
        EXPECT_EQ(Data::isShowInterstitial, c.revived);
        EXPECT_EQ(log.Has(Log::Level::Info, "hhh HandleRewardBasedVideoRewarded event received for 1 Revive"),
                  c.rewardEvent);
        // Otherwise a reward message from this row would be found in the next one.
        log.Clear();
        TearDown();
    }
}

TEST_F(AdsTest, VideoAdsFallbackShowsDuringALockout) {
    StartGame();
    game->Advance(6.5);
    // Starts a lockout directly, without ten taps. The interstitial loaded by now no longer counts
    // as loaded.
    ads->beAdNetFunc();
    EXPECT_FALSE(ads->IsLoadedFullAdsAdNet());
    ads->ShowInterstitial();
    EXPECT_EQ(ads->interstitialAdNet->Screen(), nullptr);
    EXPECT_TRUE(log.Has(Log::Level::Info, "hhh ShowInterstitial() ads are locked; no interstitial is shown"));
    // Looks through the canvases for an active one at the full-screen order, because the
    // fallback's page is not reached through interstitialAdNet.
    auto fullScreenOpen = [] {
        for (const Canvas* canvas : Canvas::All())
            if (canvas->sortingOrder == AdScreen::SORTING_ORDER && canvas->isActiveAndEnabled()) return true;
        return false;
    };
    EXPECT_FALSE(fullScreenOpen());
    ads->ShowFullVideoAds();
    game->Advance(Game::FRAME);
    EXPECT_TRUE(fullScreenOpen());
}

}  // namespace
