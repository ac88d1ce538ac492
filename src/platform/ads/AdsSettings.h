#pragma once
#include <functional>

/// How the stand-in ad networks behave, from the build settings (environment overrides work):
/// "ads.fill" (chance 0..1 that a load is filled, default 1), "ads.loadDelay" (seconds of real
/// game time a load takes, default 1), "ads.videoSeconds" (length of a rewarded video, default 15).
/// Out-of-range values are logged and replaced by the nearest sound value.
namespace AdsSettings {
float Fill();
float LoadDelay();
float VideoSeconds();

/// Answers an ad load after LoadDelay seconds of real time: `done(true)` when the seeded random
/// source fills it. `done` must guard itself against its owner being gone.
void ScheduleLoad(std::function<void(bool filled)> done);
}  // namespace AdsSettings
