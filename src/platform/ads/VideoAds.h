#pragma once
#include <string>

/// The video-ads SDK: initialised with its game id and test flag, it shows a full-screen ad
/// (the default placement) with a close control. Ads are ready once it is initialised with a
/// game id; the filling follows AdsSettings::Fill.
namespace VideoAds {
void Initialize(const std::string& gameId, bool testMode);
bool IsInitialized();
bool IsTestMode();
/// Opens the full-screen ad of the default placement; a clear log line when it cannot.
/// Returns whether a page opened.
bool Show();
}  // namespace VideoAds
