/*
 * Reads the ad settings, forces them into usable ranges and uses them to answer an ad load after a
 * delay with filled or not filled. The getters go through Clamped on each call, so nothing is
 * cached here.
 */
#include "platform/ads/AdsSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/io/BuildSettings.h"
#include "platform/time/TweenEngine.h"

namespace {
float Clamped(const char* key, float fallback, float low, float high) {
    const float value = BuildSettings::GetFloat(key, fallback);
    // Tested before the range because NaN compares false with both bounds and would slip through.
    if (!std::isfinite(value)) {
        Log::Warning(std::string("ads: ") + key + " is not a number; using " + std::to_string(fallback));
        return fallback;
    }
    if (value < low || value > high) {
        const float kept = value < low ? low : high;
        Log::Warning(std::string("ads: ") + key + " = " + std::to_string(value) + " is out of range; using " +
                     std::to_string(kept));
        return kept;
    }
    return value;
}
}  // namespace

namespace AdsSettings {

float Fill() { return Clamped("ads.fill", 1.0f, 0.0f, 1.0f); }
float LoadDelay() { return Clamped("ads.loadDelay", 1.0f, 0.0f, 600.0f); }
float VideoSeconds() { return Clamped("ads.videoSeconds", 15.0f, 0.1f, 600.0f); }
// A reward set at 10 s in an 8 s video is moved to 8 s.
float RewardSeconds() { return std::min(Clamped("ads.rewardSeconds", 6.5f, 0.1f, 600.0f), VideoSeconds()); }

void ScheduleLoad(std::function<void(bool filled)> done) {
    // The chance is fixed when the load starts, not when it is answered.
    const float fill = Fill();
    TweenEngine::DelayedCall(LoadDelay(), [done = std::move(done), fill] {
        // Fill 1 always fills and fill 0 never does, without spending a random number.
        const bool filled = fill >= 1.0f || (fill > 0.0f && Random::Value() < fill);
        done(filled);
    });
}

}  // namespace AdsSettings
