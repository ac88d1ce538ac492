#include "platform/ads/InterstitialAd.h"

#include <utility>

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdsSettings.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

InterstitialAd::InterstitialAd(std::string adUnitId) : unitId(std::move(adUnitId)) {}

InterstitialAd::~InterstitialAd() {
    // A page still open belongs to an ad nobody holds any more: take it away without events.
    if (AdScreen* open = screen.Get()) {
        open->onClosed = nullptr;
        Destroy(&open->gameObject());
    }
}

void InterstitialAd::LoadAd(const AdRequest& request) {
    (void)request;
    if (loading || loaded || shown) return;
    if (unitId.empty()) {
        Log::Warning("ads: interstitial has no ad unit id");
    }
    loading = true;
    AdsSettings::AnswerLoad(weak_from_this(), unitId.empty());
}

void InterstitialAd::Show() {
    if (!loaded || shown) return;
    shown = true;
    loaded = false;
    AdScreen* open = AdScreen::Open("Jewel Quest Saga\nPlay free now!", 0);
    screen = Ref<AdScreen>(open);
    std::weak_ptr<InterstitialAd> weak = weak_from_this();
    open->onClicked = [weak] {
        auto self = weak.lock();
        if (!self) return;
        Log::Info("ads: the player left the application for the advertiser (not opened in the stand-in)");
        Raise(self->events.onAdLeavingApplication);
    };
    open->onClosed = [weak] {
        if (auto self = weak.lock()) Raise(self->events.onAdClosed);
    };
    Raise(events.onAdOpening);
}
