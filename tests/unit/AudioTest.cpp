// Clip loading, the recording backend driven by the game clock, and the SDL backend on the
// dummy driver (and the disk driver, which writes what it would sound).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/MasterBus.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/io/Files.h"
#include "platform/sdl/SdlAudio.h"
#include "support/LogCapture.h"
#include "support/TestGame.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace {

// Emits the lowest `width` bytes of the value, least significant first, the order in which RIFF
// stores its numbers. Le(16, 4) gives 16, 0, 0, 0. Higher bytes are dropped, so a width of 2 keeps
// the low 16 bits.
std::string Le(std::uint32_t value, int width) {
    std::string out;
    for (int i = 0; i < width; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// The defaults describe a valid file of 80 frames at 8000 Hz, 10 ms long, so a case names just the
// fields it varies. Designated initializers must follow the order of declaration here.
struct WavSpec {
    int channels = 1;
    int bits = 16;
    int rate = 8000;
    int frames = 80;
    int tag = 1;             ///< 1 = PCM.
    std::string extraChunk = "";  ///< Whole chunk placed between fmt and data.
};

/// A WAV file as bytes, with a simple ramp as samples.
std::string MakeWav(const WavSpec& s) {
    // Bytes in one frame across all channels: 16-bit mono and 8-bit stereo both give 2, 24-bit
    // mono gives 3.
    const int block = s.channels * s.bits / 8;
    std::string data(static_cast<size_t>(s.frames * block), '\0');
    // The product wraps at the size of a char: index 37 gives 259, stored as 3.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    // The fields after the size are 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes, which is the size written in
    // front of them. The two must change together, or a reader would look for the next chunk at
    // the wrong place.
    const std::string fmt = "fmt " + Le(16, 4) + Le(s.tag, 2) + Le(s.channels, 2) + Le(s.rate, 4) +
                            Le(s.rate * block, 4) + Le(block, 2) + Le(s.bits, 2);
    // The extra chunk is copied as it is, so it has to bring its own id, size and padding byte.
    const std::string body = "WAVE" + fmt + s.extraChunk + "data" + Le(static_cast<std::uint32_t>(data.size()), 4) + data;
    // The RIFF size counts what follows it, "WAVE" included, but not its own 8-byte header. The
    // default file has 160 data bytes, a body of 4 + 24 + 8 + 160 = 196 and a total of 204.
    return "RIFF" + Le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

// ---- WAV files -------------------------------------------------------------------------------

struct WavCase {
    const char* what;
    std::string bytes;
    // When false, the numbers below stay at zero and are not compared; the loop checks for a null
    // clip and one log line instead.
    bool ok;
    int channels = 0;
    int frequency = 0;
    // Counted per channel: the stereo case has 4000 frames and expects 4000, not 8000.
    int samples = 0;
    float length = 0;
};

// Each case gets its own log capture, so a line written for one file cannot be counted for the
// next. A rejected file has to give null and one line with the clip's name in quotes; an accepted
// one has to log nothing.
TEST(AudioClipTest, ReadsGoodWavFilesAndRejectsBadOnesWithOneLogLine) {
    // The base for the damaged cases. Cut to 20 bytes it ends inside the fmt chunk; with 10 bytes
    // taken off the end, the data chunk still announces 160 bytes while 150 remain.
    const std::string good = MakeWav({});
    // The size says 3 although 4 bytes follow, because RIFF pads odd chunks without counting the
    // pad. A reader that skips just 3 would search for the data chunk one byte early. The zero is
    // added as a char, since inside the literal it would end the string.
    const std::string oddChunk = std::string("LIST") + Le(3, 4) + "abc" + '\0';  // odd size, padded
    const std::vector<WavCase> cases = {
        {"16-bit mono", MakeWav({.channels = 1, .bits = 16, .rate = 22050, .frames = 2205}), true, 1, 22050, 2205, 0.1f},
        {"8-bit stereo", MakeWav({.channels = 2, .bits = 8, .rate = 8000, .frames = 4000}), true, 2, 8000, 4000, 0.5f},
        {"odd-sized chunk before data", MakeWav({.frames = 800, .extraChunk = oddChunk}), true, 1, 8000, 800, 0.1f},
        {"no samples", MakeWav({.frames = 0}), true, 1, 8000, 0, 0.0f},
        {"empty file", "", false},
        {"truncated header", good.substr(0, 20), false},
        {"wrong magic", "RIFX" + good.substr(4), false},
        {"data chunk longer than the file", good.substr(0, good.size() - 10), false},
        {"not PCM", MakeWav({.tag = 3}), false},
        {"24-bit", MakeWav({.bits = 24}), false},
        {"zero sample rate", MakeWav({.rate = 0}), false},
        {"five channels", MakeWav({.channels = 5}), false},
    };
    for (const WavCase& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log(LogCapture::Keep::WarningsAndErrors);
        const std::shared_ptr<AudioClip> clip = AudioClips::FromWav("clip", c.bytes);
        if (!c.ok) {
            EXPECT_EQ(clip, nullptr);
            // Asserted rather than expected, because the next line reads the first entry.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_NE(log.Lines()[0].find("'clip'"), std::string::npos) << log.Lines()[0];
            continue;
        }
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(clip->name, "clip");
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->frequency, c.frequency);
        EXPECT_EQ(clip->samples, c.samples);
        // Length is frames over rate: 2205 / 22050 = 0.1 s, and 4000 / 8000 = 0.5 s for the stereo
        // file, whatever its channel count.
        EXPECT_FLOAT_EQ(clip->length, c.length);
    }
}

// A folder that lives as long as this object and is removed with all its contents at the end of
// the test. An empty path means it could not be made, so a test asserts on that before writing.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X characters in place, so it needs this writable string and not
        // a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "polygem-audio-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~TempFolder() {
        // With an error code, remove_all reports a failed removal here instead of throwing out of
        // a destructor.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    void Write(const std::string& name, const std::string& bytes) const {
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before the folder is read.
        std::ofstream(std::filesystem::path(path) / name, std::ios::binary) << bytes;
    }
    std::string path;
};

// Five entries give two clips and one log line. The key is the file name without its extension,
// with its case kept, and the extension matches in either case. The text file holds valid WAV
// bytes, which shows that the extension decides, and the directory named like a WAV is passed over
// without a log line.
TEST(AudioClipTest, LoadsEveryWavOfAFolderByStem) {
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    folder.Write("place0.wav", MakeWav({.rate = 8000, .frames = 4000}));
    folder.Write("Loud.WAV", MakeWav({.channels = 2, .bits = 8}));
    folder.Write("broken.wav", "RIFF");
    folder.Write("notes.txt", MakeWav({}));
    std::filesystem::create_directory(std::filesystem::path(folder.path) / "sub.wav");

    LogCapture log(LogCapture::Keep::WarningsAndErrors);
    const auto clips = AudioClips::LoadFolder(folder.path);
    ASSERT_EQ(clips.size(), 2u);
    ASSERT_TRUE(clips.contains("place0"));
    ASSERT_TRUE(clips.contains("Loud"));
    EXPECT_EQ(clips.at("place0")->name, "place0");
    EXPECT_FLOAT_EQ(clips.at("place0")->length, 0.5f);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("broken"), std::string::npos) << log.Lines()[0];
}

// A folder that is not there is reported once and read as empty, so a caller can look up clips in
// the result without a special case.
TEST(AudioClipTest, MissingFolderGivesAnEmptyTable) {
    LogCapture log(LogCapture::Keep::WarningsAndErrors);
    EXPECT_TRUE(AudioClips::LoadFolder("/nonexistent/polygem/Sounds").empty());
    EXPECT_EQ(log.Lines().size(), 1u);
}

// ---- Recording backend and AudioSource on the game clock -------------------------------------

constexpr float FRAME = 1 / 60.f;

class RecordingAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Recorded plays carry the clock's time, so the clock has to start from zero for the
        // expected times to hold.
        Time::Reset();
        auto device = std::make_unique<RecordingAudioDevice>();
        // Taken before the move, which leaves the unique_ptr empty.
        recorder = device.get();
        Audio::SetDevice(std::move(device));
        // 500 frames at 1000 Hz last 0.5 s, which is 30 game frames; the frame counts in the tests
        // below are built on that.
        halfSecond = AudioClips::FromWav("half", MakeWav({.rate = 1000, .frames = 500}));
        ASSERT_NE(halfSecond, nullptr);
    }
    void TearDown() override {
        // The world goes first: a source ends its voice as it is destroyed, and the device should
        // still be there for that.
        World::Get().Reset();
        Audio::Shutdown();
        Time::Reset();
    }
    /// Runs frames the way the frame loop does: clock, starts, updates, device housekeeping.
    static void Advance(int frames) {
        for (int i = 0; i < frames; ++i) {
            // The clock moves before anything else in the frame, so a play made after Advance(3)
            // is stamped 3 * FRAME.
            Time::BeginFrame(FRAME);
            World::Get().RunStarts();
            World::Get().RunUpdates();
            Audio::Device().Update();
        }
    }
    // Builds a source on its own object around the shared half-second clip. Nothing sounds until
    // the test calls Play.
    AudioSource* MakeSource(const char* name, float volume = 1, bool loop = false) {
        auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
        source->clip = halfSecond;
        source->volume = volume;
        source->loop = loop;
        return source;
    }

    // Not owned: Audio holds the device, so this pointer is good until the device is replaced or
    // shut down.
    RecordingAudioDevice* recorder = nullptr;
    std::shared_ptr<AudioClip> halfSecond;  ///< 0.5 s.
};

// The two plays fall after 3 and 5 frames, so their times are 0.05 s and about 0.083 s. Each
// record has the volume and loop flag the source had when it was played.
TEST_F(RecordingAudioTest, RecordsNameVolumeAndClockTimeOfEachPlay) {
    AudioSource* effect = MakeSource("effect", 0.6f);
    AudioSource* music = MakeSource("music", 1, true);
    Advance(3);
    effect->Play();
    Advance(2);
    music->Play();

    const std::vector<RecordedPlay> plays = recorder->TakePlays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].name, "half");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.6f);
    EXPECT_NEAR(plays[0].time, 3 * FRAME, 1e-6);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[1].volume, 1.0f);
    EXPECT_NEAR(plays[1].time, 5 * FRAME, 1e-6);
    EXPECT_TRUE(plays[1].loop);
    // Taking the plays empties the record, so a second reader starts from nothing.
    EXPECT_TRUE(recorder->Plays().empty());
}

TEST_F(RecordingAudioTest, AnUnreadRecordKeepsOnlyTheLatestPlays) {
    // A long run that never reads the record must not grow with it.
    const size_t kept = RecordingAudioDevice::PLAYS_KEPT;
    // The volume serves as a serial number: play i gets i / (kept + 10). If the first ten are
    // dropped, the front of the record must read 10 / (kept + 10) and the back (kept + 9) / (kept
    // + 10).
    for (size_t i = 0; i < kept + 10; ++i) recorder->Play(*halfSecond, static_cast<float>(i) / (kept + 10), false);
    const std::vector<RecordedPlay> plays = recorder->TakePlays();
    ASSERT_EQ(plays.size(), kept);
    EXPECT_FLOAT_EQ(plays.front().volume, 10.0f / (kept + 10)) << "the oldest ten were dropped";
    EXPECT_FLOAT_EQ(plays.back().volume, (kept + 9.0f) / (kept + 10));
}

// The clip lasts 30 frames. At 29 frames, 0.483 s, it still plays; one more frame brings it to its
// end, where the position reads zero and not the clip's length.
TEST_F(RecordingAudioTest, OneShotPlaysUntilItsLengthHasPassed) {
    AudioSource* source = MakeSource("effect");
    source->Play();
    Advance(29);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 29 * FRAME, 1e-5);
    Advance(1);  // 0.5 s: done
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

// Paused time does not count towards the length. The clip plays 10 frames, waits 120, then plays
// 19 more and stands at frame 29, so the very next frame ends it.
TEST_F(RecordingAudioTest, PauseFreezesThePositionAndResumeContinuesFromIt) {
    AudioSource* source = MakeSource("effect");
    source->Play();
    Advance(10);
    source->Pause();
    Advance(120);  // far past the clip's length while paused
    // A paused source reports that it is not playing, like a finished one; the position, kept here
    // and zero there, tells the two apart.
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NEAR(source->time(), 10 * FRAME, 1e-5);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    Advance(19);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 29 * FRAME, 1e-5);
    Advance(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(RecordingAudioTest, LoopPlaysUntilStopped) {
    AudioSource* source = MakeSource("music", 1, true);
    source->Play();
    Advance(200);  // 3.33 s of a 0.5 s clip
    EXPECT_TRUE(source->isPlaying());
    // 200 frames are 3.333 s; six whole rounds of 0.5 s are taken off, which leaves 0.333 s into
    // the seventh.
    EXPECT_NEAR(source->time(), 200 * FRAME - 3.0f, 1e-4);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

// SetVolume reaches the voice at once, while the plain fields are picked up by the source's next
// update. Mute sends zero to the voice without touching the volume field.
TEST_F(RecordingAudioTest, VolumeAndMuteReachAPlayingVoice) {
    AudioSource* source = MakeSource("music", 1, true);
    source->Play();
    source->SetVolume(0.25f);
    EXPECT_EQ(recorder->Volume(source->voiceId()), 0.25f);
    source->volume = 0.5f;  // written directly: applied on the next frame
    Advance(1);
    EXPECT_EQ(recorder->Volume(source->voiceId()), 0.5f);
    source->mute = true;
    Advance(1);
    EXPECT_EQ(recorder->Volume(source->voiceId()), 0.0f);
    // The record keeps the volume at the moment of Play; later changes do not rewrite it.
    EXPECT_FLOAT_EQ(recorder->Plays().at(0).volume, 1.0f);
}

TEST_F(RecordingAudioTest, VoiceEndsWithItsSource) {
    struct Case {
        const char* what;
        // The lambdas in the table capture nothing, so they convert to plain function pointers.
        void (*end)(GameObject*);
    };
    const Case cases[] = {
        {"destroyed", [](GameObject* o) { Destroy(o); World::Get().FlushDestroyed(); }},
        {"deactivated", [](GameObject* o) { o->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource* source = MakeSource("music", 1, true);
        source->Play();
        // Copied out first, because the source may no longer exist once the case has ended it.
        const int voice = source->voiceId();
        ASSERT_TRUE(recorder->IsPlaying(voice));
        c.end(&source->gameObject());
        EXPECT_FALSE(recorder->IsPlaying(voice));
    }
}

// A voice id means something just to the device that gave it, and a new device may give out the
// same number. Stopping and silencing the old source must therefore leave the fresh one playing at
// full volume.
TEST_F(RecordingAudioTest, VoiceOfAReplacedDeviceNeverControlsTheNewOne) {
    AudioSource* old = MakeSource("old", 1, true);
    old->Play();
    Audio::SetDevice(std::make_unique<RecordingAudioDevice>());
    AudioSource* fresh = MakeSource("fresh", 1, true);
    fresh->Play();
    old->Stop();
    old->SetVolume(0);
    EXPECT_TRUE(fresh->isPlaying());
    // Read through Audio::Device(), because `recorder` still points to the device that was
    // replaced above.
    EXPECT_EQ(static_cast<RecordingAudioDevice&>(Audio::Device()).Volume(fresh->voiceId()), 1.0f);
}

// ---- SDL backend on the dummy driver ---------------------------------------------------------

class SdlAudioTest : public ::testing::Test {
protected:
    // SDL reads this variable when audio is opened, so it has to be set before Open.
    void SetUp() override { SDL_setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override {
        Audio::Shutdown();
        // SetUp sets the driver again for each test, but not these two, so they are removed here
        // to keep them from reaching the next one.
        for (const char* v : {"SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"}) unsetenv(v);
    }
    /// Opens the SDL device as the current one, on `driver` if given.
    SdlAudioDevice& Open(const char* driver = nullptr) {
        // Has to come before the device is constructed and made current, or the choice would come
        // too late.
        if (driver) SDL_setenv("SDL_AUDIODRIVER", driver, 1);
        auto device = std::make_unique<SdlAudioDevice>();
        // Bound before the move; it stays valid until the next SetDevice or Shutdown.
        SdlAudioDevice& raw = *device;
        Audio::SetDevice(std::move(device));
        return raw;
    }
    /// Long enough that nothing ends on its own during a test, short enough to be decoded whole.
    static std::shared_ptr<AudioClip> LongClip() {
        // 32000 frames at 8000 Hz are 4 s.
        return AudioClips::FromWav("long", MakeWav({.channels = 1, .bits = 8, .rate = 8000, .frames = 32000}));
    }
    /// A shipped music loop.
    static std::shared_ptr<AudioClip> Music(const std::string& name) {
        return AudioClips::FromFile(name, Files::ReadAll(AssetsDir() + "/Music/" + name + ".ogg").value_or(""));
    }
};

TEST_F(SdlAudioTest, PlaysPausesResumesAndStops) {
    SdlAudioDevice& device = Open();
    ASSERT_FALSE(device.isSilent());
    // Made after Open, because the decoded handle belongs to the mixer that is open at the time.
    const auto clip = LongClip();
    ASSERT_NE(clip->handle, nullptr);
    const int voice = device.Play(*clip, 0.5f, false);
    // Zero stands for no voice, so a real one is above it.
    ASSERT_GT(voice, 0);
    EXPECT_TRUE(device.IsPlaying(voice));
    device.Pause(voice);
    EXPECT_FALSE(device.IsPlaying(voice));
    device.Resume(voice);
    EXPECT_TRUE(device.IsPlaying(voice));
    device.Stop(voice);
    EXPECT_FALSE(device.IsPlaying(voice));
    // A channel halted while paused plays the next sound normally.
    const int paused = device.Play(*clip, 1, false);
    device.Pause(paused);
    device.Stop(paused);
    const int next = device.Play(*clip, 1, false);
    EXPECT_TRUE(device.IsPlaying(next));
}

// One loop and 100 one-shots compete for CHANNELS channels. Each play must still get a voice,
// which means old one-shots have to give way, and the loop must not be among them.
TEST_F(SdlAudioTest, HundredPlaysTakeOverTheOldestOneShotsAndKeepTheMusic) {
    SdlAudioDevice& device = Open();
    const auto clip = LongClip();
    const int music = device.Play(*clip, 1, true);
    std::vector<int> voices;
    voices.reserve(100);
    for (int i = 0; i < 100; ++i) voices.push_back(device.Play(*clip, 0.3f, false));
    for (int v : voices) ASSERT_GT(v, 0);
    EXPECT_TRUE(device.IsPlaying(music));
    // The loop holds one channel, which leaves this many for one-shots; the last `live` ids are
    // the ones that should still sound.
    const int live = SdlAudioDevice::CHANNELS - 1;
    EXPECT_FALSE(device.IsPlaying(voices.front()));
    // Stale ids reach nothing: stopping every taken-over voice leaves the newest ones playing.
    for (size_t i = 0; i + live < voices.size(); ++i) device.Stop(voices[i]);
    for (size_t i = voices.size() - live; i < voices.size(); ++i) EXPECT_TRUE(device.IsPlaying(voices[i])) << i;
    EXPECT_TRUE(device.IsPlaying(music));
}

// Open is called without a driver, so the name set here stands. The failure costs one log line,
// and the device that results still accepts and plays a clip.
TEST_F(SdlAudioTest, FallsBackToTheDummyDriverWhenTheOutputWillNotOpen) {
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log(LogCapture::Keep::WarningsAndErrors);
    SdlAudioDevice& device = Open();
    ASSERT_FALSE(device.isSilent());
    EXPECT_EQ(log.Lines().size(), 1u);
    const auto clip = LongClip();
    EXPECT_TRUE(device.IsPlaying(device.Play(*clip, 1, false)));
}

TEST_F(SdlAudioTest, ClipOutlivingItsDeviceIsSafeAndSilentOnTheNext) {
    Open();
    auto clip = LongClip();
    Audio::Shutdown();
    SdlAudioDevice& next = Open();
    // The clip's handle belonged to the first mixer, so the new device refuses it with 0, the id
    // of no voice.
    EXPECT_EQ(next.Play(*clip, 1, false), 0);
    clip.reset();  // its chunk went with the first mixer; nothing is freed twice
    Audio::Shutdown();
}

// The music loops: streamed, not decoded whole; sample for sample across the loop's seam; a
// paused loop gives the stream to another and comes back where it was.

TEST_F(SdlAudioTest, TheLoopsAreStreamedAndOnlyTheEffectsAreDecoded) {
    SdlAudioDevice& device = Open();
    const auto effects = AudioClips::LoadFolder(AssetsDir() + "/Sounds");
    const auto music = AudioClips::LoadFolder(AssetsDir() + "/Music");
    ASSERT_EQ(music.size(), 2u);
    std::size_t effectBytes = 0;  // in the output format: 16-bit stereo at the files' 44.1 kHz
    for (const auto& [name, clip] : effects) {
        ASSERT_LT(clip->length, SdlAudioDevice::STREAM_SECONDS) << name;
        // Two channels of 2 bytes each make 4 bytes a frame.
        effectBytes += static_cast<std::size_t>(clip->samples) * 4;
    }
    for (const auto& [name, clip] : music) ASSERT_GE(clip->length, SdlAudioDevice::STREAM_SECONDS) << name;
    const int bg = device.Play(*music.at("bg"), 1, true);
    EXPECT_TRUE(device.IsPlaying(bg)) << "a stream needs no decode before it sounds";
    // Decoding goes on in the background, so the test polls, for at most 500 * 10 ms = 5 s.
    for (int i = 0; i < 500 && device.DecodedBytes() < effectBytes; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Exact equality works both ways: each effect has been decoded, and the playing loop has added
    // nothing.
    EXPECT_EQ(device.DecodedBytes(), effectBytes) << "3.7 + 2.4 MB of music samples are never held";
}

TEST_F(SdlAudioTest, TheLoopPlaysSampleForSampleAcrossItsSeam) {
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
    const std::string raw = Files::ReadAll(out).value_or("");
    ASSERT_GE(raw.size(), wanted);
    const auto* mixed = reinterpret_cast<const std::int16_t*>(raw.data());
    const std::size_t mixedFrames = raw.size() / 4;

    // What the loop should sound like: an independent decoder's samples at the mix's gain
    // (SDL_mixer scales by volume / 128, truncating), then the master's make-up gain (the music
    // alone stays under its limiter's ceiling).
    const std::string file = Files::ReadAll(AssetsDir() + "/Music/bg.ogg").value_or("");
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(file.data()), static_cast<int>(file.size()),
                                                &channels, &rate, &pcm);
    ASSERT_EQ(frames, bg->samples);
    ASSERT_EQ(channels, 2);
    const int volume = static_cast<int>(std::lround(MIX_GAIN * MIX_MAX_VOLUME));
    const float master = std::pow(10.0f, MasterBus::GAME_GAIN_DB / 20);
    auto expected = [&](std::size_t frame, int ch) {
        return static_cast<int>(std::lround(static_cast<float>(pcm[(frame % frames) * 2 + ch] * volume / MIX_MAX_VOLUME) * master));
    };
    // The music starts after some silence; find its first sound.
    std::size_t firstLoud = 0;
    while (firstLoud < static_cast<std::size_t>(frames) && std::abs(expected(firstLoud, 0)) < 50) ++firstLoud;
    std::size_t start = 0;
    while (start < mixedFrames && std::abs(mixed[start * 2]) < 50) ++start;
    ASSERT_GE(start, firstLoud);
    start -= firstLoud;
    ASSERT_LT(start + 2 * static_cast<std::size_t>(frames) + 1000, mixedFrames);
    // Every frame of two whole loops and into the third, seams included: no gap, no frame lost
    // or doubled (the two decoders may round a sample differently by one step, which the
    // make-up gain scales).
    int worst = 0;
    std::size_t worstAt = 0;
    for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(frames) + 1000; ++i)
        for (int ch = 0; ch < 2; ++ch)
            if (const int d = std::abs(mixed[(start + i) * 2 + ch] - expected(i, ch)); d > worst) {
                worst = d;
                worstAt = i;
            }
    EXPECT_LE(worst, static_cast<int>(2 * master) + 1) << "at frame " << worstAt << " of the loop's " << frames;
    std::free(pcm);
}

TEST_F(SdlAudioTest, APausedLoopGivesTheStreamToAnotherAndComesBackWhereItWas) {
    SdlAudioDevice& device = Open();
    const auto bg = Music("bg"), saveMe = Music("saveme");
    const int background = device.Play(*bg, 1, true);
    ASSERT_TRUE(device.IsPlaying(background));
    // Waits up to 300 * 5 ms = 1.5 s for the loop to pass 0.4 s, so that coming back to its place
    // can be told from starting again.
    for (int i = 0; i < 300 && Mix_GetMusicPosition(nullptr) < 0.4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The revive offer: the background pauses, its own loop plays.
    device.Pause(background);
    // Read before the other loop starts, since the mixer reports the position of whichever music
    // is on the stream.
    const double pausedAt = Mix_GetMusicPosition(nullptr);
    EXPECT_GE(pausedAt, 0.4);
    const int offer = device.Play(*saveMe, 0.5f, true);
    EXPECT_TRUE(device.IsPlaying(offer));
    EXPECT_FALSE(device.IsPlaying(background));
    device.SetVolume(background, 0.2f);  // reaches a voice off the stream without disturbing the one on it
    // Passing -1 asks for the volume without changing it. It must be the offer's 0.5, not the 0.2
    // just given to the background.
    EXPECT_EQ(Mix_VolumeMusic(-1), static_cast<int>(std::lround(0.5 * MIX_GAIN * MIX_MAX_VOLUME)));
    // Back to the game: the offer pauses, the background resumes at its place and volume.
    device.Pause(offer);
    // There is one stream, so resuming the background loads it again and moves it to the place
    // where it was paused.
    device.Resume(background);
    EXPECT_TRUE(device.IsPlaying(background));
    EXPECT_FALSE(device.IsPlaying(offer));
    EXPECT_NEAR(Mix_GetMusicPosition(nullptr), pausedAt, 0.06);
    // The 0.2 given while the voice was off the stream was kept and takes effect now.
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
    // Well below the 0.4 s or more at which the loop was paused earlier, so no old position was
    // carried over.
    EXPECT_LT(Mix_GetMusicPosition(nullptr), 0.2);
}

}  // namespace
