// The music loops on the SDL backend: streamed, not decoded whole; sample for sample across the
// loop's seam; a paused loop gives the stream to another and comes back where it was.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/sdl/SdlAudio.h"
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

class MusicStreamTest : public ::testing::Test {
protected:
    void TearDown() override {
        Audio::Shutdown();
        for (const char* v : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"}) unsetenv(v);
    }
    SdlAudioDevice& Open(const char* driver) {
        SDL_setenv("SDL_AUDIODRIVER", driver, 1);
        auto device = std::make_unique<SdlAudioDevice>();
        SdlAudioDevice& raw = *device;
        Audio::SetDevice(std::move(device));
        return raw;
    }
    static std::shared_ptr<AudioClip> Music(const std::string& name) {
        return AudioClips::FromFile(name, ReadFile(AssetsDir() + "/Music/" + name + ".ogg"));
    }
};

TEST_F(MusicStreamTest, TheLoopsAreStreamedAndOnlyTheEffectsAreDecoded) {
    SdlAudioDevice& device = Open("dummy");
    const auto effects = AudioClips::LoadFolder(AssetsDir() + "/Sounds");
    const auto music = AudioClips::LoadFolder(AssetsDir() + "/Music");
    ASSERT_EQ(music.size(), 2u);
    std::size_t effectBytes = 0;  // in the output format: 16-bit stereo at the files' 44.1 kHz
    for (const auto& [name, clip] : effects) {
        ASSERT_LT(clip->length, SdlAudioDevice::STREAM_SECONDS) << name;
        effectBytes += static_cast<std::size_t>(clip->samples) * 4;
    }
    for (const auto& [name, clip] : music) ASSERT_GE(clip->length, SdlAudioDevice::STREAM_SECONDS) << name;
    const int bg = device.Play(*music.at("bg"), 1, true);
    EXPECT_TRUE(device.IsPlaying(bg)) << "a stream needs no decode before it sounds";
    for (int i = 0; i < 500 && device.DecodedBytes() < effectBytes; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(device.DecodedBytes(), effectBytes) << "3.7 + 2.4 MB of music samples are never held";
}

TEST_F(MusicStreamTest, TheLoopPlaysSampleForSampleAcrossItsSeam) {
    TempDir dir;
    const std::string out = dir.File("out.raw");
    SDL_setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    SDL_setenv("SDL_DISKAUDIODELAY", "0", 1);  // the disk driver writes as fast as the mixer mixes
    SdlAudioDevice& device = Open("disk");
    const auto bg = Music("bg");
    ASSERT_TRUE(bg);
    const int voice = device.Play(*bg, 1, true);
    ASSERT_GT(voice, 0);
    // Two and a half times round the loop.
    const auto wanted = static_cast<std::uintmax_t>(bg->samples) * 4 * 5 / 2;
    for (int i = 0; i < 3000; ++i) {
        std::error_code ec;
        if (std::filesystem::file_size(out, ec) >= wanted) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(device.IsPlaying(voice));
    Audio::Shutdown();
    const std::string raw = ReadFile(out);
    ASSERT_GE(raw.size(), wanted);
    const auto* mixed = reinterpret_cast<const std::int16_t*>(raw.data());
    const std::size_t mixedFrames = raw.size() / 4;

    // What the loop should sound like: an independent decoder's samples at the mix's gain
    // (SDL_mixer scales by volume / 128, truncating).
    const std::string file = ReadFile(AssetsDir() + "/Music/bg.ogg");
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(file.data()), static_cast<int>(file.size()),
                                                &channels, &rate, &pcm);
    ASSERT_EQ(frames, bg->samples);
    ASSERT_EQ(channels, 2);
    const int volume = static_cast<int>(std::lround(MIX_GAIN * MIX_MAX_VOLUME));
    auto expected = [&](std::size_t frame, int ch) { return pcm[(frame % frames) * 2 + ch] * volume / MIX_MAX_VOLUME; };
    // The music starts after some silence; find its first sound.
    std::size_t firstLoud = 0;
    while (firstLoud < static_cast<std::size_t>(frames) && std::abs(expected(firstLoud, 0)) < 50) ++firstLoud;
    std::size_t start = 0;
    while (start < mixedFrames && std::abs(mixed[start * 2]) < 50) ++start;
    ASSERT_GE(start, firstLoud);
    start -= firstLoud;
    ASSERT_LT(start + 2 * static_cast<std::size_t>(frames) + 1000, mixedFrames);
    // Every frame of two whole loops and into the third, seams included: no gap, no frame lost
    // or doubled (the two decoders may round a sample differently by one step).
    int worst = 0;
    std::size_t worstAt = 0;
    for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(frames) + 1000; ++i)
        for (int ch = 0; ch < 2; ++ch)
            if (const int d = std::abs(mixed[(start + i) * 2 + ch] - expected(i, ch)); d > worst) {
                worst = d;
                worstAt = i;
            }
    EXPECT_LE(worst, 2) << "at frame " << worstAt << " of the loop's " << frames;
    std::free(pcm);
}

TEST_F(MusicStreamTest, APausedLoopGivesTheStreamToAnotherAndComesBackWhereItWas) {
    SdlAudioDevice& device = Open("dummy");
    const auto bg = Music("bg"), saveMe = Music("saveme");
    const int background = device.Play(*bg, 1, true);
    ASSERT_TRUE(device.IsPlaying(background));
    for (int i = 0; i < 300 && Mix_GetMusicPosition(nullptr) < 0.4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The revive offer: the background pauses, its own loop plays.
    device.Pause(background);
    const double pausedAt = Mix_GetMusicPosition(nullptr);
    EXPECT_GE(pausedAt, 0.4);
    const int offer = device.Play(*saveMe, 0.5f, true);
    EXPECT_TRUE(device.IsPlaying(offer));
    EXPECT_FALSE(device.IsPlaying(background));
    device.SetVolume(background, 0.2f);  // reaches a voice off the stream without disturbing the one on it
    EXPECT_EQ(Mix_VolumeMusic(-1), static_cast<int>(std::lround(0.5 * MIX_GAIN * MIX_MAX_VOLUME)));
    // Back to the game: the offer pauses, the background resumes at its place and volume.
    device.Pause(offer);
    device.Resume(background);
    EXPECT_TRUE(device.IsPlaying(background));
    EXPECT_FALSE(device.IsPlaying(offer));
    EXPECT_NEAR(Mix_GetMusicPosition(nullptr), pausedAt, 0.06);
    EXPECT_EQ(Mix_VolumeMusic(-1), static_cast<int>(std::lround(0.2 * MIX_GAIN * MIX_MAX_VOLUME)));
    // The music switch: a pause and a resume in place.
    device.Pause(background);
    EXPECT_FALSE(device.IsPlaying(background));
    device.Resume(background);
    EXPECT_TRUE(device.IsPlaying(background));
    // A stopped voice is a dead id; the other, paused off the stream, still resumes.
    device.Stop(background);
    EXPECT_FALSE(device.IsPlaying(background));
    device.Resume(background);
    EXPECT_FALSE(device.IsPlaying(background));
    device.Resume(offer);
    EXPECT_TRUE(device.IsPlaying(offer));
    device.Stop(offer);
    EXPECT_FALSE(Mix_PlayingMusic());
    // A fresh play of a stopped loop starts from its beginning.
    const int again = device.Play(*bg, 1, true);
    EXPECT_TRUE(device.IsPlaying(again));
    EXPECT_LT(Mix_GetMusicPosition(nullptr), 0.2);
}

}  // namespace
