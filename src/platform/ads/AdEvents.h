#pragma once
#include <functional>
#include <string>

/// Event handlers of a banner or an interstitial. Empty handlers are skipped. Called on the main
/// thread, from the frame in which the event happens.
struct AdEvents {
    std::function<void()> onAdLoaded;
    std::function<void(const std::string& message)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void()> onAdClosed;
    /// The player tapped the ad and is leaving the application.
    std::function<void()> onAdLeavingApplication;
};

/// Event handlers of the rewarded video: the five above plus started and rewarded.
struct RewardEvents {
    std::function<void()> onAdLoaded;
    std::function<void(const std::string& message)> onAdFailedToLoad;
    std::function<void()> onAdOpening;
    std::function<void()> onAdStarted;
    /// The video was watched to its end: the reward's amount and type.
    std::function<void(double amount, const std::string& type)> onAdRewarded;
    std::function<void()> onAdClosed;
    std::function<void()> onAdLeavingApplication;
};

/// Runs a handler when it is set.
template <class F, class... Args>
void Raise(const F& handler, Args&&... args) {
    if (handler) handler(std::forward<Args>(args)...);
}
