#include "platform/audio/MasterBus.h"

#include <algorithm>
#include <cmath>

namespace {
float FromDb(float db) { return std::pow(10.0f, db / 20.0f); }
}  // namespace

MasterBus::MasterBus(float gainDb, float ceilingDb, int sampleRate, int channelCount)
    : gain(FromDb(gainDb)), ceiling(FromDb(ceilingDb) * 32767.0f), channels(std::max(1, channelCount)) {
    look = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(LOOKAHEAD_MS * 0.001f * static_cast<float>(sampleRate))));
    delay.assign(look * static_cast<std::size_t>(channels), 0.0f);
    needed.assign(look, 1.0f);
    release = 1.0f - std::exp(-1.0f / (RELEASE_MS * 0.001f * static_cast<float>(sampleRate)));
}

void MasterBus::Process(std::int16_t* samples, std::size_t frames) {
    const auto ch = static_cast<std::size_t>(channels);
    for (std::size_t f = 0; f < frames; ++f) {
        std::int16_t* frame = samples + f * ch;
        // The incoming frame, with the make-up gain, and the gain it will need.
        float peak = 0;
        for (std::size_t c = 0; c < ch; ++c) peak = std::max(peak, std::abs(static_cast<float>(frame[c]) * gain));
        const float need = peak > ceiling ? ceiling / peak : 1.0f;
        // Out goes the oldest frame; the incoming one takes its slot.
        float* slot = &delay[at * ch];
        for (std::size_t c = 0; c < ch; ++c) {
            const float out = slot[c];
            slot[c] = static_cast<float>(frame[c]) * gain;
            frame[c] = static_cast<std::int16_t>(std::lround(std::clamp(out * envelope, -32768.0f, 32767.0f)));
        }
        needed[at] = need;
        at = (at + 1) % look;
        // The gain the frames still in the ring need: met at once when lower, recovered slowly.
        // The look-ahead makes the drop come before the peak it is for.
        const float target = *std::min_element(needed.begin(), needed.end());
        envelope = target < envelope ? target : envelope + (target - envelope) * release;
    }
}

float MasterBus::ReductionDb() const { return envelope >= 1 ? 0.0f : -20.0f * std::log10(envelope); }
