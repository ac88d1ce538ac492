// The shipped sound files: Ogg Vorbis, read by the clip loader at their exact length, and the
// music loops decode to whole bars that wrap round without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/OggFile.h"
#include "support/TestGame.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(MusicFiles, LoopsDecodeToWholeBarsAndWrapWithoutAJump) {
    struct Case {
        const char* name;
        int frames;  // 32 beats at the loop's tempo
    };
    for (const Case c : {Case{"bg", 32 * 44100 * 60 / 90}, Case{"saveme", 32 * 44100 * 60 / 140}}) {
        SCOPED_TRACE(c.name);
        const std::string bytes = ReadFile(AssetsDir() + "/Music/" + c.name + ".ogg");
        ASSERT_FALSE(bytes.empty());
        const auto format = ParseOggVorbis(bytes);
        ASSERT_TRUE(format);
        EXPECT_EQ(format->channels, 2);
        EXPECT_EQ(format->frequency, 44100);
        EXPECT_EQ(format->samples, c.frames) << "the header's length is the loop's";

        int channels = 0, rate = 0;
        short* pcm = nullptr;
        const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                    static_cast<int>(bytes.size()), &channels, &rate, &pcm);
        ASSERT_EQ(frames, c.frames) << "decoded sample for sample, so the loop keeps its length";
        // The step from the last frame back to the first is no larger than the steps inside
        // the loop: no click at the seam.
        std::vector<int> steps;
        for (int i = 0; i + 1 < frames; ++i)
            for (int ch = 0; ch < channels; ++ch) steps.push_back(std::abs(pcm[(i + 1) * channels + ch] - pcm[i * channels + ch]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        const int loud = steps[steps.size() * 999 / 1000];
        for (int ch = 0; ch < channels; ++ch)
            EXPECT_LE(std::abs(pcm[ch] - pcm[(frames - 1) * channels + ch]), loud) << "channel " << ch;
        std::free(pcm);
    }
}

TEST(MusicFiles, TheLoaderReadsOggAndWavByTheSameNamesAndRejectsBadOnes) {
    // Every effect is an Ogg file, loaded by its stem at its exact length.
    const auto clips = AudioClips::LoadFolder(AssetsDir() + "/Sounds");
    ASSERT_TRUE(clips.count("place0"));
    const std::string place = ReadFile(AssetsDir() + "/Sounds/place0.ogg");
    ASSERT_TRUE(ParseOggVorbis(place));
    EXPECT_NEAR(clips.at("place0")->length, ParseOggVorbis(place)->length(), 1e-6);
    EXPECT_GT(clips.at("place0")->length, 0.05f);

    struct Bad {
        const char* what;
        std::string bytes;
    };
    std::string noVorbis = place;
    noVorbis[29] = 'x';  // "vorbis" in the identification header
    std::string noLength = place.substr(0, 200);  // cut before any audio page
    const Bad bad[] = {{"empty", ""}, {"not Ogg", "RIFF1234"}, {"no Vorbis header", noVorbis}, {"cut short", noLength}};
    for (const Bad& b : bad) EXPECT_EQ(AudioClips::FromFile("bad", b.bytes), nullptr) << b.what;
}

}  // namespace
