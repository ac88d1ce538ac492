/*
 * Shows a sample page for a second ad network, with no load step and no events: Show reports only
 * whether a page opened. Initialize must come first with a game id.
 */
#include "platform/ads/VideoAds.h"

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdsSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace {
bool initialized = false;
bool testMode = false;
}  // namespace

namespace VideoAds {

void Initialize(const std::string& gameId, bool test) {
    // A later call with an empty id switches the network off again.
    initialized = !gameId.empty();
    testMode = test;
    if (!initialized) Log::Warning("ads: the video-ads SDK has no game id; it will show nothing");
    else Log::Info(std::string("ads: video-ads SDK initialised") + (test ? " in test mode" : ""));
}

bool IsInitialized() { return initialized; }
bool IsTestMode() { return testMode; }

bool Show() {
    if (!initialized) {
        Log::Warning("ads: video-ads SDK not initialised; no advertisement shown");
        return false;
    }
    const float fill = AdsSettings::Fill();
    // A fill of 0.3 shows a page when the draw is below 0.3; at 0 or 1 no random number is used
    // up.
    if (fill < 1.0f && !(fill > 0.0f && Random::Value() < fill)) {
        Log::Info("ads: video-ads SDK has no advertisement to show");
        return false;
    }
    AdScreen::Open(AdUI::SampleTitle(testMode ? "Test mode" : ""), 0);
    return true;
}

}  // namespace VideoAds
