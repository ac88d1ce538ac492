/*
 * Decides when the game's ads are loaded, shown and held back. Start opens the ad services and
 * asks the remote configuration for two switches; from then on Update re-checks the click limits
 * about every five seconds and either tops up the banner, the interstitial and the rewarded video
 * or hides the banner. Ad events come back through callbacks that set the loaded and loading
 * flags, and a click that leaves the game feeds the limits. The flag bbeAdNet is the shared lock,
 * while the settings store holds what has to outlast a run: today's clicks, the day's end and the
 * start of the last lockout.
 */
#include "ads/AdNetController.h"

#include <cmath>
#include <sstream>

#include "ads/AdClock.h"
#include "board/Data.h"
#include "platform/ads/AdScreen.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/VideoAds.h"
#include "platform/core/GameObject.h"
#include "platform/core/StateDump.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/io/BuildSettings.h"
#include "platform/io/Paths.h"
#include "platform/io/SettingsStore.h"
#include "platform/render/Canvas.h"
#include "platform/render/Screen.h"
#include "platform/render/UI.h"
#include "platform/time/TweenEngine.h"

// Claimed in Awake and given back in the destructor, so code that reads it has to allow for null.
AdNetController* AdNetController::instance = nullptr;

namespace {
// Both times are stored as AdClock text, that is in seconds, whatever the key names say. The keys
// are the link to data already saved on a device: a changed key starts again from its default.
const char* const KEY_CLICKS_TODAY = "Key_NumOfClicksToDay";
const char* const KEY_END_OF_DAY = "Key_TimeInMiliseconds";
const char* const KEY_LOCKOUT_START = "Key_TimeTempbeAdNet";

/// Booleans in log lines, as the game has always written them.
std::string B(bool value) { return value ? "True" : "False"; }

// Default stream formatting keeps six significant digits, so 115.44585 is logged as 115.446 and
// 1.0 as 1.
std::string Number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The callback looks the instance up on every dump instead of capturing it, so a dump taken after
// the controller has gone yields null. The daily count is read straight from the store, because
// getNumofClickOnAdsToDay could start a new day and a dump must not change state.
void RegisterDump() {
    StateDump::Register("ads", [] {
        AdNetController* c = AdNetController::instance;
        if (!c) return nlohmann::ordered_json(nullptr);
        const RewardBasedVideoAd* video = c->rewardBasedVideo.get();
        // The full-screen page on top: the video, else the interstitial.
        const AdScreen* page = video && video->Screen() ? video->Screen()
                               : c->interstitialAdNet ? c->interstitialAdNet->Screen()
                                                      : nullptr;
        return nlohmann::ordered_json{
            {"bannerShown", c->bannerViewAdNet && c->bannerViewAdNet->IsShown()},
            {"interstitialLoaded", c->bLoadedFullAds},
            {"videoLoaded", c->isLoadedVideolAdNet},
            {"lockout", c->bbeAdNet},
            {"clicksToday", SettingsStore::GetInt(KEY_CLICKS_TODAY, 0)},
            {"clicksSinceStart", c->numOfClickOnAds},
            {"isShowBanner", c->isShowBanner.load()},
            {"isKeywordGame", c->isKeywordGame.load()},
            {"interstitialOpen", c->interstitialAdNet && c->interstitialAdNet->Screen() != nullptr},
            {"videoOpen", video && video->Screen() != nullptr},
            {"videoSecondsLeft", video && video->Screen() ? video->Screen()->SecondsLeft() : 0.0f},
            {"pageTitle", page ? page->Title() : std::string()},
            {"pageCountdown", page ? page->CountdownText() : std::string()}};
    });
}
}  // namespace

AdNetController* AdNetController::Create() {
    // Calling this again is harmless: an existing controller is returned and no second set of
    // objects is built.
    if (instance) return instance;
    GameObject* root = GameObject::Create("AdNetController");
    // The strip under the banner lives on its own canvas, just under the banner's.
    GameObject* canvas = GameObject::Create("AdsBottomCanvas", root);
    canvas->AddComponent<Canvas>()->sortingOrder = BannerView::SORTING_ORDER - 1;
    auto* canvasRect = canvas->AddComponent<RectTransform>();
    canvasRect->Stretch();
    GameObject* strip = GameObject::Create("BgBottomAds", canvas);
    auto* stripRect = strip->AddComponent<RectTransform>();
    // Anchored along the whole bottom edge, the strip takes its width from the canvas and only its
    // height from sizeDelta. The 103 holds until HandleAdLoaded puts in the height of the real
    // banner.
    stripRect->anchorMin = {0, 0};
    stripRect->anchorMax = {1, 0};
    stripRect->pivot = {0.5f, 0};
    stripRect->sizeDelta = {0, 103};
    auto* image = strip->AddComponent<Image>();
    image->color = {0.12f, 0.1f, 0.2f, 1};
    // Stays off until ShowBottomStripLater finds a loaded banner on screen.
    strip->SetActive(false);

    auto* controller = root->AddComponent<AdNetController>();
    // These two are set only after the component exists, and a controller added by other means has
    // neither, which is why the methods that use them test for null.
    controller->canvasBgBottomAds = stripRect;
    controller->canvasParent = canvasRect;
    return controller;
}

std::string AdNetController::RemoteConfigPath() { return Paths::PersistentDataPath() + "/RemoteConfig.json"; }

AdNetController::~AdNetController() {
    // The remote configuration's workers call back into this object: finish them while it and
    // the service are still whole, then let the service go.
    if (remote) remote->Stop();
    remote.reset();
    ReleaseSingleInstance(instance, this);
}

void AdNetController::Awake() {
    // A second controller stops here, before it has a remote configuration; Start turns it away by
    // the same instance test.
    if (!ClaimSingleInstance(instance, this)) return;
    if (!gameObject().parent()) SceneManager::DontDestroyOnLoad(&gameObject());
    _idAppAndroid = BuildSettings::GetString("ads.appId", "polygem-standin-app");
    _idBannerAndroid = BuildSettings::GetString("ads.bannerId", "polygem-standin-banner");
    _idInterstitialAndroid = BuildSettings::GetString("ads.interstitialId", "polygem-standin-interstitial");
    _idRewardedAndroid = BuildSettings::GetString("ads.rewardedId", "polygem-standin-rewarded");
    gameidVideoAds = BuildSettings::GetString("ads.videoAdsGameId", "polygem-standin-video");
    testmodeVideoAds = BuildSettings::GetBool("ads.videoAdsTestMode", false);
    remote = std::make_unique<RemoteConfig>(RemoteConfigPath());
    RegisterDump();
}

void AdNetController::Start() {
    // Without this test a duplicate would go on to use `remote`, which Awake creates only for the
    // controller that holds the instance.
    if (instance != this) return;
    MobileAds::Initialize(_idAppAndroid);
    // Read from the store before any ad is requested, so a lockout begun in an earlier run still
    // holds in this one.
    bbeAdNet = !checkToUnbeAdNet();
    rewardBasedVideo = RewardBasedVideoAd::Instance();
    SubscribeReward();
    VideoAds::Initialize(gameidVideoAds, testmodeVideoAds);
    // This callback captures a plain `this`, unlike the ad events, which hold a Ref. It relies on
    // the destructor stopping the remote configuration's workers before the object goes.
    remote->CheckAndFixDependenciesAsync([this](RemoteConfig::DependencyStatus status) {
        if (status == RemoteConfig::DependencyStatus::Available) {
            Log::Info("hhh remote configuration dependencies are available");
            FetchData();
        } else {
            const std::string line =
                std::string("hhh Could not resolve all remote configuration dependencies: ") + ToString(status);
            Log::Error(line);
            Log::Info(line);
        }
    });
    // No player is asked: the game has no consent dialog.
    MobileAds::SetVideoAdsMediationConsent(true);
}

// Runs on the remote configuration's worker thread: touches only the service and the switches.
void AdNetController::FetchData() {
    Log::Info("Fetching data...");
    // Both defaults are off, so a configuration that does not mention ShowBanner leaves the game
    // without a banner.
    remote->SetDefaults({{"ShowBanner", false}, {"isKeywordGame", false}});
    remote->FetchAsync(0, [this](RemoteConfig::FetchOutcome outcome) { FetchComplete(outcome); });
}

void AdNetController::FetchComplete(RemoteConfig::FetchOutcome fetchTask) {
    if (fetchTask == RemoteConfig::FetchOutcome::Canceled) Log::Info("hhh Fetch canceled.");
    else if (fetchTask == RemoteConfig::FetchOutcome::Faulted) Log::Info("hhh Fetch encountered an error.");
    else Log::Info("hhh Fetch completed successfully!");
    // The outcome only chooses the log line above. After a cancelled or failed fetch the switches
    // are still read, from whatever values the configuration then holds. Nothing is shown from
    // here, since this is a worker thread; the next check in Update acts on the new values.
    remote->ActivateFetched();
    isShowBanner = remote->GetBool("ShowBanner");
    isKeywordGame = remote->GetBool("isKeywordGame");
    Log::Info("hhh this.isShowBanner " + B(isShowBanner) + " this.isKeywordGame " + B(isKeywordGame));
}

AdRequest AdNetController::createRequestAds() const {
    AdRequestBuilder builder;
    // The switch is read when a request is built, so a change affects later loads and not an ad
    // already under way.
    if (isKeywordGame) builder.AddKeyword("game");
    builder.TagForChildDirectedTreatment(false);
    builder.AddExtra("color_bg", "9B30FF");
    return builder.Build();
}

void AdNetController::Update() {
    startTime -= Time::deltaTime();
    // Zero still waits. With frames of 0.5 seconds the counter goes from 5 to 0 in ten frames and
    // the eleventh, at -0.5, runs the check. The overshoot is dropped by the reset, so checks come
    // slightly more than five seconds apart.
    if (startTime >= 0) return;
    startTime = 5;
    Log::Info("hhh  public void Update() ");
    if (checkToUnbeAdNet()) {
        // Has to be cleared first, because ShowBanner and LoadInterstitial return at once while it
        // is set. Repeating the three calls on every check costs little, as the loads skip an ad
        // that is loaded or loading, and it is also what retries a load that failed.
        bbeAdNet = false;
        ShowBanner();
        LoadInterstitial();
        LoadReward();
    } else {
        bbeAdNet = true;
        // Only the banner is taken down. A loaded interstitial is kept, and ShowInterstitial
        // refuses it until the lock is lifted.
        HideBanner();
    }
}

// Click limits ------------------------------------------------------------------------------

int AdNetController::getNumofClickOnAdsToDay() {
    // Asking for the count also turns the day over when the stored marker has passed, so callers
    // get a figure for the current counting day and the store may be written on the way.
    const double now = AdClock::Now();
    std::string stored = SettingsStore::GetString(KEY_END_OF_DAY, "");
    double marker = 0;
    if (!stored.empty() && !AdClock::FromText(stored, marker)) {
        Log::Warning("ads: stored end-of-day marker \"" + stored + "\" is not a number; a new day starts now");
        // Emptying the text sends an unreadable marker down the same path as a first run, where
        // one is made from the present time.
        stored.clear();
    }
    if (stored.empty()) {
        // The marker is 23:59 of today with the present seconds: a first call at 10:15:30 stores
        // 23:59:30.
        marker = AdClock::EndOfDayMarker(now);
        SettingsStore::SetString(KEY_END_OF_DAY, AdClock::ToText(marker));
        SettingsStore::Save();
    }
    if (now > marker) {
        // The extra hour carries a call in the last minute into the next date. With a marker of
        // 23:59:30 and a call at 23:59:45, the hour gives 00:59:45 and the new marker is 23:59:45
        // tomorrow. Without it the marker would be 23:59:45 tonight, and a call five seconds later
        // would clear the count again.
        const double next = AdClock::EndOfDayMarker(now + 3600);
        SettingsStore::SetString(KEY_END_OF_DAY, AdClock::ToText(next));
        Log::Info("hhh timeCM " + AdClock::DateTimeText(next));
        SettingsStore::SetInt(KEY_CLICKS_TODAY, 0);
        SettingsStore::Save();
    }
    return SettingsStore::GetInt(KEY_CLICKS_TODAY, 0);
}

// True means ads are allowed. It reports the state of the two stored limits and leaves bbeAdNet
// for the caller to set.
bool AdNetController::checkToUnbeAdNet() {
    // The default of 0 is a moment in the year 1, so with no lockout on record the waiting time
    // has long passed. Unreadable text is turned into the same 0 below.
    const std::string stored = SettingsStore::GetString(KEY_LOCKOUT_START, "0");
    double lockoutStart = 0;
    if (!AdClock::FromText(stored, lockoutStart)) {
        Log::Warning("ads: stored lockout time \"" + stored + "\" is not a number; taken as no lockout");
        lockoutStart = 0;
    }
    // Both parts run, so a new counting day starts even during an hour-long lockout.
    const bool hourPassed = AdClock::Now() - lockoutStart >= TIME_TO_UNBE_ADNET;
    const bool underDailyLimit = getNumofClickOnAdsToDay() < NUM_OF_LIMIT_CLICK_TODAY;
    return hourPassed && underDailyLimit;
}

// Runs when a banner or interstitial click takes the player out of the game; the rewarded video's
// handler for that event only logs. Each click counts towards two limits: one since the last
// lockout, which starts a timed lockout, and one for the day, which holds until the day turns.
void AdNetController::increaseAndDetechBeAds() {
    numOfClickOnAds += 1;
    if (numOfClickOnAds >= NUM_OF_LIMIT_CLICK) {
        // The stored time is what keeps the lock on: Update works bbeAdNet out again from the
        // store and would lift a lock known only to the flag. The Save further down writes it out
        // together with the count.
        SettingsStore::SetString(KEY_LOCKOUT_START, AdClock::ToText(AdClock::Now()));
        bbeAdNet = true;
        HideBanner();
        // Starting again from zero means that a full set of new clicks is needed for the next
        // timed lockout.
        numOfClickOnAds = 0;
    }
    // The getter may turn the day over first, in which case this click becomes number 1 of the new
    // day instead of being added to yesterday's total.
    const int count = getNumofClickOnAdsToDay() + 1;
    SettingsStore::SetInt(KEY_CLICKS_TODAY, count);
    SettingsStore::Save();
    // No lockout time is needed here, because checkToUnbeAdNet refuses for as long as the stored
    // count is at the limit.
    if (count >= NUM_OF_LIMIT_CLICK_TODAY) {
        bbeAdNet = true;
        HideBanner();
    }
}

void AdNetController::beAdNetFunc() {
    // Nothing is written to the store, so this lock holds until the next check in Update, which
    // decides from the stored limits alone.
    bbeAdNet = true;
    HideBanner();
}

// Banner ------------------------------------------------------------------------------------

void AdNetController::ShowBanner() {
    // A banner takes two passes. The first finds no view, creates one and returns; when its ad
    // arrives, HandleAdLoaded calls in again and this time the strip is scheduled and the view
    // shown. Both tests are repeated on the second pass, since the lock may have come on while the
    // ad was loading.
    if (!isShowBanner) {
        Log::Info("hhh this.isShowBanner " + B(isShowBanner));
        return;
    }
    if (bbeAdNet) {
        Log::Info("hhh ShowBanner() ads are locked; the banner is not shown");
        return;
    }
    Log::Info("hhh public void ShowBanner()");
    if (!bannerViewAdNet) {
        InitBanner();
        return;
    }
    // Before the ad has arrived the strip would be a bare bar with its provisional height.
    if (bLoadedBannerAds) ShowBottomStripLater();
    bannerViewAdNet->Show();
}

void AdNetController::ShowBottomStripLater() {
    // The Ref turns null if the controller is destroyed during the wait, which a plain `this`
    // could not tell.
    TweenEngine::DelayedCall(0.1f, [self = Ref<AdNetController>(this)] {
        // Hidden again within the wait: the strip stays hidden with the banner.
        if (!self || !self->canvasBgBottomAds || self->bbeAdNet) return;
        if (!self->bannerViewAdNet || !self->bannerViewAdNet->IsShown()) return;
        self->canvasBgBottomAds->gameObject().SetActive(true);
    });
}

void AdNetController::InitBanner() {
    Log::Info("hhh public void InitBanner() ");
    if (!isShowBanner) {
        Log::Info("hhh this.isShowBanner " + B(isShowBanner));
        return;
    }
    const AdRequest request = createRequestAds();
    if (!_enableBanner) return;
    if (_idBannerAndroid.empty()) {
        Log::Warning("ads: no banner ad unit id; no banner");
        return;
    }
    bannerViewAdNet = std::make_shared<BannerView>(_idBannerAndroid, AdSize::SmartBanner, _adPosition);
    // Events can arrive after the controller is gone, so each handler that touches it goes through
    // this Ref and tests it first.
    Ref<AdNetController> self(this);
    AdEvents& events = bannerViewAdNet->events;
    events.onAdLoaded = [self] {
        if (self) self->HandleAdLoaded();
    };
    events.onAdFailedToLoad = [](const std::string& message) {
        Log::Info("hhh HandleFailedToReceiveAd event received with message: " + message);
    };
    events.onAdOpening = [] { Log::Info("hhh HandleAdOpened event received"); };
    events.onAdClosed = [] { Log::Info("hhh HandleAdClosed event received"); };
    events.onAdLeavingApplication = [self] {
        Log::Info("hhh HandleAdLeftApplication event received");
        if (self) self->increaseAndDetechBeAds();
    };
    // Comes after the handlers are in place, so that no event of this load can find them missing.
    bannerViewAdNet->LoadAd(request);
}

void AdNetController::HandleAdLoaded() {
    bLoadedBannerAds = true;
    const float bannerHeight = bannerViewAdNet ? bannerViewAdNet->GetHeightInPixels() : 0;
    const Canvas* canvas = canvasParent ? canvasParent->gameObject().GetComponent<Canvas>() : nullptr;
    const float canvasHeight = canvas ? canvas->Size().y : 1280.0f;
    // These two figures go into the log line only; the strip's size uses neither. A canvas height
    // of 1280 gives a ratio of about 0.96, which is below 1.2 and so picks 115.44585.
    const float r = canvasHeight / 1333.0f;
    const double a = r < 1.2f ? 115.44585 : 182.12001;
    Log::Info("hhh HandleAdLoaded event received. addH " + Number(a) + " Screen.height " +
              std::to_string(Screen::height()) + " adHeigtBanner " + Number(bannerHeight) + " moreHe " + Number(r) +
              "  this.canvasParent.rect.height " + Number(canvasHeight));
    Log::Info("hhh HandleAdLoaded: loaded");
    if (canvasBgBottomAds) {
        // The banner's height is in screen pixels, and the banner view draws itself that tall
        // through a canvas of the same scale. The strip lives in canvas units, so dividing by the
        // canvas scale makes it exactly the banner's pixels + 3 on screen, whatever the window.
        const float scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
        // For a banner 100 pixels tall on a canvas scaled by 2 this gives 51.5 units, which are
        // drawn as 103 pixels.
        canvasBgBottomAds->sizeDelta.y = (bannerHeight + 3) / scale;
    }
    // The second pass through ShowBanner, now with bLoadedBannerAds set and the strip at its
    // proper height.
    ShowBanner();
}

void AdNetController::HideBanner() {
    Log::Info("hhh public void HideBanner()");
    // The view and its ad are kept, so a later ShowBanner brings them back without a new load.
    if (bannerViewAdNet) bannerViewAdNet->Hide();
    if (canvasBgBottomAds) canvasBgBottomAds->gameObject().SetActive(false);
}

// Interstitial ------------------------------------------------------------------------------

void AdNetController::LoadInterstitial() {
    if (bbeAdNet) {
        Log::Info("hhh LoadInterstitial() ads are locked; no interstitial is loaded");
        return;
    }
    Log::Info("hhh LoadInterstitial() bLoadingFullAds " + B(bLoadingFullAds) + " bLoadedFullAds " + B(bLoadedFullAds));
    // bLoadingFullAds stays set after the ad has arrived; only a failure or the closing of the
    // page clears the pair. The checks in Update therefore cannot replace an interstitial that is
    // waiting or on screen.
    if (bLoadedFullAds || bLoadingFullAds) return;
    Log::Info("hhh private void LoadInterstitial() PASS ");
    interstitialAdNet = std::make_shared<InterstitialAd>(_idInterstitialAndroid);
    Ref<AdNetController> self(this);
    AdEvents& events = interstitialAdNet->events;
    events.onAdLoaded = [self] {
        Log::Info("HandleInterstitialLoaded event received.");
        if (self) self->bLoadedFullAds = true;
    };
    events.onAdFailedToLoad = [self](const std::string& message) {
        Log::Info("HandleInterstitialFailedToLoad event received with message: " + message);
        if (!self) return;
        // With both flags down, the next unlocked check in Update starts a fresh attempt.
        self->bLoadedFullAds = false;
        self->bLoadingFullAds = false;
    };
    events.onAdOpening = [] { Log::Info("HandleInterstitialOpened event received"); };
    events.onAdClosed = [self] {
        Log::Info("HandleInterstitialClosed event received");
        if (!self) return;
        // The flags must fall before LoadInterstitial is called, or it would return at its guard
        // and no successor would be fetched.
        self->bLoadedFullAds = false;
        self->bLoadingFullAds = false;
        self->LoadInterstitial();
    };
    events.onAdLeavingApplication = [self] {
        Log::Info("HandleInterstitialLeftApplication event received");
        if (self) self->increaseAndDetechBeAds();
    };
    interstitialAdNet->LoadAd(createRequestAds());
    bLoadingFullAds = true;
    Log::Info("hhh private void LoadInterstitial() PASS ");
}

void AdNetController::ShowInterstitial() {
    if (bbeAdNet) {
        Log::Info("hhh ShowInterstitial() ads are locked; no interstitial is shown");
        return;
    }
    // Null until the first unlocked load, and then nothing happens at all; with an ad that is not
    // ready, the call below starts or awaits a load and shows nothing this time.
    if (!interstitialAdNet) return;
    if (interstitialAdNet->IsLoaded()) interstitialAdNet->Show();
    else LoadInterstitial();
}

bool AdNetController::IsLoadedFullAdsAdNet() const {
    // Matches the conditions under which ShowInterstitial really shows a page, so callers can ask
    // beforehand.
    return !bbeAdNet && interstitialAdNet && interstitialAdNet->IsLoaded();
}

void AdNetController::ShowFullVideoAds() { VideoAds::Show(); }

void AdNetController::RequestAds() {
    LoadInterstitial();
    LoadReward();
}

// Rewarded video ----------------------------------------------------------------------------

void AdNetController::LoadReward() {
    Log::Info("hhh LoadReward() isLoadedVideolAdNet " + B(isLoadedVideolAdNet) + " isLoadingVideolAdNet " +
              B(isLoadingVideolAdNet));
    // Works like the interstitial's guard, with the video itself still null before Start. The
    // click lock is not tested here: Update calls this only when unlocked, while RequestAds calls
    // it either way.
    if (isLoadedVideolAdNet || isLoadingVideolAdNet || !rewardBasedVideo) return;
    Log::Info("hhh private void LoadReward()");
    rewardBasedVideo->LoadAd(createRequestAds(), _idRewardedAndroid);
    isLoadingVideolAdNet = true;
}

bool AdNetController::IsLoadedReward() const { return rewardBasedVideo && rewardBasedVideo->IsLoaded(); }

void AdNetController::SubscribeReward() {
    Ref<AdNetController> self(this);
    RewardEvents& events = rewardBasedVideo->events;
    // Clears whatever an earlier subscription left on the video, so its handlers do not linger
    // beside the new ones.
    events = {};
    events.onAdLoaded = [self] {
        Log::Info("hhh HandleRewardBasedVideoLoaded event received");
        if (self) self->isLoadedVideolAdNet = true;
    };
    events.onAdFailedToLoad = [self](const std::string& message) {
        Log::Info("hhh HandleRewardBasedVideoFailedToLoad event received with message: " + message);
        if (!self) return;
        self->isLoadedVideolAdNet = false;
        self->isLoadingVideolAdNet = false;
    };
    events.onAdOpening = [] { Log::Info("hhh HandleRewardBasedVideoOpened event received"); };
    events.onAdStarted = [self] {
        Log::Info("hhh HandleRewardBasedVideoStarted event received");
        // The start of the viewing time that RewardClosed measures.
        if (self) self->timeStartVideo = AdClock::Now();
    };
    events.onAdRewarded = [self](double amount, const std::string& type) {
        // RewardClosed sets this flag again from the viewing time, so this event alone does not
        // decide the revive.
        if (self) self->_isRewardCompleted = true;
        Log::Info("hhh HandleRewardBasedVideoRewarded event received for " + Number(amount) + " " + type);
    };
    events.onAdLeavingApplication = [] { Log::Info("hhh HandleRewardBasedVideoLeftApplication event received"); };
    events.onAdClosed = [self] {
        if (self) self->RewardClosed();
    };
}

void AdNetController::ShowReward() {
    _isRewardCompleted = false;
    // A negative value stands for "never started" until onAdStarted puts in a real time.
    timeStartVideo = -1;
    // The tweens stay paused behind the video and are set going again by RewardClosed, 0.3 seconds
    // after the page closes.
    TweenEngine::PauseAll();
    Data::isViewVideo = true;
    if (isLoadedVideolAdNet && rewardBasedVideo) rewardBasedVideo->Show();
}

void AdNetController::RewardClosed() {
    Log::Info("hhh HandleRewardBasedVideoClosed event received");
    // Frees LoadReward to fetch the next video, which Update asks for at its next unlocked check.
    isLoadedVideolAdNet = false;
    isLoadingVideolAdNet = false;
    // Open for more than six seconds after it started counts as watched; a video that never
    // started earns nothing.
    _isRewardCompleted = timeStartVideo >= 0 && AdClock::Now() - timeStartVideo > 6.0;
    // The verdict is already fixed before the wait: a video started at 100.0 and closed at 106.0
    // earns nothing, since six seconds is not more than six, while one closed at 106.5 earns the
    // revive.
    TweenEngine::DelayedCall(0.3f, [self = Ref<AdNetController>(this)] {
        if (!self) return;
        // The game's tweens resume on both paths: a board left paused would freeze the end screens.
        TweenEngine::PlayAll();
        if (self->_isRewardCompleted) {
            if (self->onSaveMeEat) self->onSaveMeEat();
            else Log::Warning("ads: the revive is not wired; the reward is lost");
        } else {
            // The save offer is taken away before the game is ended. Its callback is optional and
            // passes silently when unset, whereas a missing onGameOver is logged because the game
            // would then not end.
            if (self->onSaveMeHide) self->onSaveMeHide();
            if (self->onGameOver) self->onGameOver();
            else Log::Warning("ads: the end of the game is not wired");
            Data::isShowInterstitial = false;
        }
    });
}
