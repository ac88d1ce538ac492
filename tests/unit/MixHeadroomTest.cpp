// The mix keeps headroom: the loudest moment the game makes, a four-line clear over the music,
// summed from the shipped sound files at the volumes the game plays them, stays below full
// scale once the device's mix gain is applied.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/WavFile.h"
#include "platform/io/Files.h"
#include "support/TestGame.h"

namespace {

/// The first channel of a 16-bit WAV of the build's assets as samples in -1 … 1; empty when the
/// file is missing or not 16-bit PCM.
std::vector<float> Samples(const std::string& path) {
    const std::optional<std::string> bytes = Files::ReadAll(path);
    if (!bytes) return {};
    const std::optional<WavFormat> format = ParseWav(*bytes);
    if (!format || format->bitsPerSample != 16) return {};
    std::vector<float> out(static_cast<std::size_t>(format->samples));
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::int16_t v = 0;
        std::memcpy(&v, bytes->data() + format->dataOffset + i * 2 * static_cast<std::size_t>(format->channels), 2);
        out[i] = static_cast<float>(v) / 32768.0f;
    }
    return out;
}

float Peak(const std::vector<float>& s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    return peak;
}

TEST(MixHeadroom, AFourLineClearOverTheMusicStaysBelowFullScale) {
    const std::string sounds = AssetsDir() + "/Sounds/", music = AssetsDir() + "/Music/";
    const std::vector<float> place = Samples(sounds + "place0.wav"), bg = Samples(music + "bg.wav");
    if (place.empty() || bg.empty()) GTEST_SKIP() << "the sounds are not 16-bit WAV files";
    // Every explosion of the clear sequence with every praise, each starting in the same frame
    // as the placing click; the praise plays twice (for the points and for the label). The music
    // adds its own peak, as if it peaked at that moment.
    float loudest = 0;
    for (int e = 1; e <= 6; ++e) {
        const std::vector<float> explosion = Samples(sounds + "JewelExplose" + std::to_string(e) + ".wav");
        for (const char* praiseName : {"sound_good", "sound_great", "sound_amazing", "sound_exilent"}) {
            SCOPED_TRACE(std::to_string(e) + " " + praiseName);
            const std::vector<float> praise = Samples(sounds + praiseName + ".wav");
            ASSERT_FALSE(explosion.empty() || praise.empty());
            const std::size_t n = std::max({place.size(), explosion.size(), praise.size()});
            std::vector<float> sum(n, 0.0f);
            for (std::size_t i = 0; i < place.size(); ++i) sum[i] += place[i];
            for (std::size_t i = 0; i < explosion.size(); ++i) sum[i] += 0.6f * explosion[i];
            for (std::size_t i = 0; i < praise.size(); ++i) sum[i] += 2 * 0.6f * praise[i];
            loudest = std::max(loudest, Peak(sum) + Peak(bg));
        }
    }
    EXPECT_GT(loudest, 1.0f) << "at unit gain the stack would clip";
    EXPECT_LT(loudest * MIX_GAIN, 0.95f) << "peak " << loudest << " at unit gain";
}

}  // namespace
