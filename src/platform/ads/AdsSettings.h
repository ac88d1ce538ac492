#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdEvents.h"

/// How the stand-in ad networks behave, from the build settings (environment overrides work):
/// "ads.fill" (chance 0..1 that a load is filled, default 1), "ads.loadDelay" (seconds of real
/// game time a load takes, default 1), "ads.videoSeconds" (length of a rewarded video, default 15),
/// "ads.rewardSeconds" (seconds into the video when the reward is sent, default 6.5, at most the
/// video's length). Out-of-range values are logged and replaced by the nearest sound value.
namespace AdsSettings {
float Fill();
float LoadDelay();
float VideoSeconds();
/// The default is just past the 6 s after which the game counts a closed video as watched, so
/// the page's countdown to the reward never promises what closing the video would not give.
float RewardSeconds();

/// Answers an ad load after LoadDelay seconds of real time: `done(true)` when the seeded random
/// source fills it. `done` must guard itself against its owner being gone.
void ScheduleLoad(std::function<void(bool filled)> done);

/// The load answer every ad format gives: unless the ad is gone, clears its `loading`, then
/// raises "Invalid request" (no ad unit id) or "No fill", or sets `loaded`, runs `onFilled`
/// and raises the loaded event.
template <class Ad>
void AnswerLoad(std::weak_ptr<Ad> weak, bool noUnit, std::function<void(Ad&)> onFilled = {}) {
    ScheduleLoad([weak = std::move(weak), noUnit, onFilled = std::move(onFilled)](bool filled) {
        auto self = weak.lock();
        if (!self) return;
        self->loading = false;
        if (noUnit) return Raise(self->events.onAdFailedToLoad, std::string("Invalid request"));
        if (!filled) return Raise(self->events.onAdFailedToLoad, std::string("No fill"));
        self->loaded = true;
        if (onFilled) onFilled(*self);
        Raise(self->events.onAdLoaded);
    });
}
}  // namespace AdsSettings
