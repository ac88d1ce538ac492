/*
 * Loads one full-screen still page and shows it at most once, passing the page's tap and close on
 * as the ad's events.
 */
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
        // Cleared first so that destroying the page cannot raise closed.
        open->onClosed = nullptr;
        Destroy(&open->gameObject());
    }
}

void InterstitialAd::LoadAd(const AdRequest& request) {
    (void)request;
    // `shown` is never reset, so an ad that was shown refuses further loads.
    if (loading || loaded || shown) return;
    if (unitId.empty()) {
        Log::Warning("ads: interstitial has no ad unit id");
    }
    loading = true;
    // An empty id still takes this path, so its failure arrives after the usual delay, like other
    // answers.
    AdsSettings::AnswerLoad(weak_from_this(), unitId.empty());
}

void InterstitialAd::Show() {
    if (!loaded || shown) return;
    shown = true;
    loaded = false;
    AdScreen* open = AdScreen::Open(AdUI::SampleTitle(), 0);
    screen = Ref<AdScreen>(open);
    ForwardPageEvents(*open, weak_from_this());
    Raise(events.onAdOpening);
}
