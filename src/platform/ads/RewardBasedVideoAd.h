#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdEvents.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/AdsSettings.h"
#include "platform/core/Ref.h"

class AdScreen;

/// The ads SDK's one shared rewarded video. A load answers after AdsSettings::LoadDelay; Show
/// opens the video page (opening, started), which runs AdsSettings::VideoSeconds of real time and
/// raises rewarded (1 "Revive") AdsSettings::RewardSeconds in, counting down to that moment; the
/// close control raises closed at any time, so closing before the reward earns nothing. A tap on the creative raises leaving-the-application.
class RewardBasedVideoAd : public std::enable_shared_from_this<RewardBasedVideoAd> {
public:
    /// The shared object; a fresh one after every MobileAds::Initialize.
    static std::shared_ptr<RewardBasedVideoAd> Instance();
    /// Replaces the shared object (MobileAds::Initialize), dropping any open video.
    static void ResetInstance();

    RewardBasedVideoAd() = default;
    ~RewardBasedVideoAd();
    RewardBasedVideoAd(const RewardBasedVideoAd&) = delete;
    RewardBasedVideoAd& operator=(const RewardBasedVideoAd&) = delete;

    /// Assign the handlers once; a later assignment replaces them all.
    RewardEvents events;

    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    bool IsLoaded() const { return loaded; }
    /// Plays the loaded video; nothing when none is loaded or one is playing.
    void Show();
    /// The open video page, if any.
    AdScreen* Screen() const { return screen.Get(); }

private:
    template <class Ad>
    friend void AdsSettings::AnswerLoad(std::weak_ptr<Ad>, bool, std::function<void(Ad&)>);
    bool loading = false;
    bool loaded = false;
    Ref<AdScreen> screen;
};
