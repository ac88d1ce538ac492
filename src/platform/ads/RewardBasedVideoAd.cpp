/*
 * Keeps one shared rewarded video that can be loaded and shown again and again. Show opens a timed
 * page and turns its reward, tap and close into events. Page and load answer hold the video
 * weakly, so a replaced one can go away while either is pending.
 */
#include "platform/ads/RewardBasedVideoAd.h"

#include <utility>

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdsSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {
std::shared_ptr<RewardBasedVideoAd>& Shared() {
    static std::shared_ptr<RewardBasedVideoAd> shared;
    return shared;
}
}  // namespace

std::shared_ptr<RewardBasedVideoAd> RewardBasedVideoAd::Instance() {
    if (!Shared()) Shared() = std::make_shared<RewardBasedVideoAd>();
    return Shared();
}

// Dropping the last owner of the old video runs its destructor, which removes an open page without
// events.
void RewardBasedVideoAd::ResetInstance() { Shared() = std::make_shared<RewardBasedVideoAd>(); }

RewardBasedVideoAd::~RewardBasedVideoAd() {
    if (AdScreen* open = screen.Get()) {
        open->onClosed = nullptr;
        open->onRewarded = nullptr;
        open->onClicked = nullptr;
        Destroy(&open->gameObject());
    }
}

void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& adUnitId) {
    (void)request;
    // An open page blocks loading; once it is gone, the same object can load the next video.
    if (loading || loaded || screen) return;
    loading = true;
    const bool noUnit = adUnitId.empty();
    if (noUnit) Log::Warning("ads: rewarded video has no ad unit id");
    AdsSettings::AnswerLoad(weak_from_this(), noUnit);
}

void RewardBasedVideoAd::Show() {
    if (!loaded || screen) return;
    loaded = false;
    AdScreen* open =
        AdScreen::Open(AdUI::SampleTitle(), AdsSettings::VideoSeconds(), AdsSettings::RewardSeconds());
    screen = Ref<AdScreen>(open);
    std::weak_ptr<RewardBasedVideoAd> weak = weak_from_this();
    open->onRewarded = [weak] {
        // Raised apart from closed, which comes with or without a reward, so the game must note
        // this event itself.
        if (auto self = weak.lock()) Raise(self->events.onAdRewarded, 1.0, std::string("Revive"));
    };
    ForwardPageEvents(*open, weak);
    Raise(events.onAdOpening);
    Raise(events.onAdStarted);
}
