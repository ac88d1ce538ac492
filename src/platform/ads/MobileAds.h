#pragma once
#include <string>

/// The mobile ads SDK's global state: initialisation with the app id and the consent flag of its
/// mediation adapter for the video-ads network.
namespace MobileAds {
/// Starts the SDK for an app id (logged; an empty id logs a warning). Makes a fresh shared
/// rewarded-video object.
void Initialize(const std::string& appId);
bool IsInitialized();
/// The consent flag passed to the video-ads network through mediation.
void SetVideoAdsMediationConsent(bool consent);
bool VideoAdsMediationConsent();
}  // namespace MobileAds
