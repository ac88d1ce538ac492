#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdRequest.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RemoteConfig.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/core/Component.h"

class RectTransform;

/// Runs all advertising for the whole app run: the bottom banner, the interstitials, the rewarded
/// video of the revive, the video-ads fallback, the click limits on the real clock and the two
/// remote switches. One live instance that survives scene changes.
class AdNetController : public Component {
public:
    /// The live instance, or nullptr.
    static AdNetController* instance;

    /// Makes the controller's object (with the bottom strip and its canvas), marked to survive
    /// scene changes. When one already lives, returns that one and makes nothing.
    static AdNetController* Create();

    /// The ad network's app id and the three ad unit ids (build settings).
    std::string _idAppAndroid;
    std::string _idBannerAndroid;
    std::string _idInterstitialAndroid;
    std::string _idRewardedAndroid;
    /// A banner may be created at all.
    bool _enableBanner = true;
    AdPosition _adPosition = AdPosition::Bottom;
    /// The current interstitial (a new one per load); empty before the first load.
    std::shared_ptr<InterstitialAd> interstitialAdNet;
    /// The banner view, created once by the first ShowBanner while the remote switch is on.
    std::shared_ptr<BannerView> bannerViewAdNet;
    /// The SDK's shared rewarded video.
    std::shared_ptr<RewardBasedVideoAd> rewardBasedVideo;
    bool bLoadedBannerAds = false;
    bool bLoadedFullAds = false;
    bool bLoadingFullAds = false;
    /// A rewarded video is loaded; the play controller offers the revive only then.
    bool isLoadedVideolAdNet = false;
    bool isLoadingVideolAdNet = false;
    /// Seconds until the next periodic check.
    float startTime = 5;
    /// Seconds a 10-click lockout lasts.
    static constexpr std::int32_t TIME_TO_UNBE_ADNET = 3600;
    /// Clicks since the start (or the last lockout) that start a lockout.
    static constexpr int NUM_OF_LIMIT_CLICK = 10;
    /// Clicks in one day that stop ads until the day is over.
    static constexpr int NUM_OF_LIMIT_CLICK_TODAY = 30;
    /// Clicks since the start or the last lockout; not stored.
    std::int32_t numOfClickOnAds = 0;
    /// Ads are locked out: no banner, no interstitial.
    bool bbeAdNet = false;
    /// The current rewarded video earns its reward.
    bool _isRewardCompleted = false;
    /// The video-ads network's game id and test flag (build settings).
    std::string gameidVideoAds;
    bool testmodeVideoAds = false;
    /// Remote switches, written by the remote configuration's worker thread.
    std::atomic<bool> isShowBanner{false};
    std::atomic<bool> isKeywordGame{true};
    /// The strip laid under the banner, and the canvas that holds it.
    RectTransform* canvasBgBottomAds = nullptr;
    RectTransform* canvasParent = nullptr;
    /// Clock time at which the current rewarded video started; negative when it has not.
    double timeStartVideo = -1;

    /// What the end of a rewarded video does to the game (set by the game when it wires the
    /// revive): the revive, hiding the revive offer, and the end of the game.
    std::function<void()> onSaveMeEat;
    std::function<void()> onSaveMeHide;
    std::function<void()> onGameOver;

    AdNetController() = default;
    ~AdNetController() override;

    void Awake() override;
    void Start() override;
    void Update() override;

    void ShowBanner();
    void HideBanner();
    void ShowInterstitial();
    bool IsLoadedFullAdsAdNet() const;
    void ShowFullVideoAds();
    void ShowReward();
    void RequestAds();
    void beAdNetFunc();
    bool IsLoadedReward() const;

    void FetchData();
    void FetchComplete(RemoteConfig::FetchOutcome fetchTask);
    AdRequest createRequestAds() const;
    void InitBanner();
    void LoadInterstitial();
    void LoadReward();
    int getNumofClickOnAdsToDay();
    bool checkToUnbeAdNet();
    void increaseAndDetechBeAds();

    /// The remote configuration service (tests wait on it).
    RemoteConfig* remoteConfig() const { return remote.get(); }
    /// The file the remote configuration reads, in the data folder.
    static std::string RemoteConfigPath();

private:
    void SubscribeReward();
    void HandleAdLoaded();
    void ShowBottomStripLater();
    void RewardClosed();
    std::unique_ptr<RemoteConfig> remote;
};
