/*
 * Holds the started and consent flags for the whole process; each Initialize, even one with an
 * empty app id, also replaces the shared rewarded video.
 */
#include "platform/ads/MobileAds.h"

#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/core/Log.h"

namespace {
bool initialized = false;
bool consent = false;
}  // namespace

namespace MobileAds {

void Initialize(const std::string& appId) {
    if (appId.empty()) Log::Warning("ads: the mobile ads SDK started without an app id; loads will fail");
    else Log::Info("ads: mobile ads SDK initialised");
    initialized = true;
    // Consent given earlier is dropped here, so set it after Initialize.
    consent = false;
    RewardBasedVideoAd::ResetInstance();
}

bool IsInitialized() { return initialized; }
void SetVideoAdsMediationConsent(bool on) { consent = on; }
bool VideoAdsMediationConsent() { return consent; }

}  // namespace MobileAds
