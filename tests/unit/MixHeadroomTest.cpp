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

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio/AudioDevice.h"
#include "support/TestGame.h"

namespace {

/// SDL_mixer opened on the silent dummy driver, to decode the shipped files (WAV or Ogg Vorbis)
/// as the game's device does: 16-bit stereo at 44.1 kHz.
class Decoder {
public:
    Decoder() {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        open = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
        Mix_Init(MIX_INIT_OGG);
    }
    ~Decoder() {
        if (open) Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    /// The left channel of the sound of that name in `folder` (".ogg" or ".wav") in -1 … 1;
    /// empty when there is none.
    std::vector<float> Samples(const std::string& folder, const std::string& name) const {
        std::vector<float> out;
        for (const char* extension : {".ogg", ".wav"}) {
            if (!open) break;
            Mix_Chunk* chunk = Mix_LoadWAV((folder + name + extension).c_str());
            if (!chunk) continue;
            const std::size_t frames = chunk->alen / 4;
            out.resize(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                std::int16_t v = 0;
                std::memcpy(&v, chunk->abuf + i * 4, 2);
                out[i] = static_cast<float>(v) / 32768.0f;
            }
            Mix_FreeChunk(chunk);
            break;
        }
        return out;
    }

    bool open = false;
};

float Peak(const std::vector<float>& s) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    return peak;
}

TEST(MixHeadroom, AFourLineClearOverTheMusicStaysBelowFullScale) {
    const Decoder decoder;
    ASSERT_TRUE(decoder.open) << SDL_GetError();
    const std::string sounds = AssetsDir() + "/Sounds/", music = AssetsDir() + "/Music/";
    const std::vector<float> place = decoder.Samples(sounds, "place0"), bg = decoder.Samples(music, "bg");
    ASSERT_FALSE(place.empty() || bg.empty());
    // Every explosion of the clear sequence with every praise, each starting in the same frame
    // as the placing click; the praise plays twice (for the points and for the label). The music
    // adds its own peak, as if it peaked at that moment.
    float loudest = 0;
    for (int e = 1; e <= 6; ++e) {
        const std::vector<float> explosion = decoder.Samples(sounds, "JewelExplose" + std::to_string(e));
        for (const char* praiseName : {"sound_good", "sound_great", "sound_amazing", "sound_exilent"}) {
            SCOPED_TRACE(std::to_string(e) + " " + praiseName);
            const std::vector<float> praise = decoder.Samples(sounds, praiseName);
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
