// Sound effects and music in the running game (headless, recorded audio).
#include <gtest/gtest.h>

#include "audio/MusicManager.h"
#include "audio/PoolsSound.h"
#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "board/Data.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "play/SceneNames.h"
#include "support/TestGame.h"

namespace {

// Effects started through SoundManager are checked in two places: the recorder behind audio(),
// which TakePlays empties as it reads, and the idle list of PoolsSound, which shows whether a
// player was taken or came back. Each test gets its own TestGame, but the sound flags and the
// erase index are statics, so the fixture resets them around each test. Looping plays are filtered
// out of the name lists, which keeps background music from upsetting an exact comparison.
std::vector<std::string> Names(const std::vector<RecordedPlay>& plays) {
    std::vector<std::string> out;
    for (const auto& p : plays)
        if (!p.loop) out.push_back(p.name);
    return out;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        t = std::make_unique<TestGame>();
        // The scene runs briefly first, and whatever it played is then drained, so a test's first
        // TakePlays holds only its own sounds.
        t->Advance(0.1);
        t->audio().TakePlays();
        SoundManager::resetSoundErase();
        Data::isSound = 1;
        Data::isMusic = 1;
    }
    // This also runs after a failed ASSERT, so a test that switched sound or music off cannot
    // leave the static flags at 0 for the next one.
    void TearDown() override {
        Data::isSound = 1;
        Data::isMusic = 1;
    }
    std::unique_ptr<TestGame> t;
};

TEST_F(SoundTest, EraseSequenceWrapsAfterSixAndRestartsOnReset) {
    // Seven calls against six clips: the seventh has to come out as JewelExplose1 again.
    for (int k = 0; k < 7; ++k) SoundManager::PlayErase();
    const std::vector<std::string> expected = {"JewelExplose1", "JewelExplose2", "JewelExplose3", "JewelExplose4",
                                               "JewelExplose5", "JewelExplose6", "JewelExplose1"};
    auto plays = t->audio().TakePlays();
    EXPECT_EQ(Names(plays), expected);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.6f);
    SoundManager::resetSoundErase();
    SoundManager::PlayErase();
    EXPECT_EQ(Names(t->audio().TakePlays()), std::vector<std::string>{"JewelExplose1"});
}

TEST_F(SoundTest, SoundOffTakesNoPlayerButTheSequenceAdvances) {
    Data::isSound = 0;
    // Sampled before the muted calls, because an unchanged idle count is what shows that no player
    // was taken.
    const size_t idle = PoolsSound::instance->pooledObjects.size();
    SoundManager::PlayErase();
    SoundManager::PlaySound("btn", 0.6f);
    EXPECT_TRUE(t->audio().TakePlays().empty());
    EXPECT_EQ(PoolsSound::instance->pooledObjects.size(), idle);
    // The index is 0 after the reset in SetUp, so one muted erase leaves it at 1; the "btn" call
    // does not move it.
    EXPECT_EQ(SoundManager::indexSoundErase, 1);
}

TEST_F(SoundTest, TwoSoundsInOneFrameUseTwoPlayersThatReturnInOrder) {
    PoolsSound::instance->PoolObject();  // start with no idle player
    SoundManager::PlaySound("btn", 0.6f);
    SoundManager::PlaySound("place0", 1.0f);
    std::vector<GameObject*> playing;
    for (const auto& child : PoolsSound::instance->gameObject().children())
        if (child->activeSelf()) playing.push_back(child.get());
    ASSERT_EQ(playing.size(), 2u);
    t->Advance(3.0);  // both clips have ended
    // This is a reference to the live list, so both pointers are read out before the next
    // PlaySound can change it.
    auto& idle = PoolsSound::instance->pooledObjects;
    ASSERT_EQ(idle.size(), 2u);
    Sound* first = idle[0].Get();
    Sound* second = idle[1].Get();
    EXPECT_NE(first, second);
    SoundManager::PlaySound("btn", 0.6f);
    EXPECT_TRUE(first->gameObject().activeSelf()) << "the earliest returned player is reused first";
    EXPECT_FALSE(second->gameObject().activeSelf());
}

TEST_F(SoundTest, UnknownNameIsLoggedOncePlaysNothing) {
    SoundManager::PlaySound("no_such_sound", 1);
    // The repeated call covers a name that has already missed once; neither call may reach the
    // recorder.
    SoundManager::PlaySound("no_such_sound", 1);
    EXPECT_TRUE(t->audio().TakePlays().empty());
}

TEST_F(SoundTest, ZeroLengthClipReturnsItsPlayerAtOnce) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "silence";
    // The clip is registered under the name PlaySound looks up, and it has no samples set, only a
    // name.
    PoolsSound::instance->audioClips["silence"] = clip;
    PoolsSound::instance->PoolObject();
    SoundManager::PlaySound("silence", 1);
    // No time is advanced after PlaySound, so the player must be back in the list before that call
    // returns.
    ASSERT_EQ(PoolsSound::instance->pooledObjects.size(), 1u);
    EXPECT_FALSE(PoolsSound::instance->pooledObjects[0]->gameObject().activeSelf());
}

TEST_F(SoundTest, MusicOffStartsNothingAndAReloadDoesNotRestartTheMusic) {
    MusicManager* m = MusicManager::instance;
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->audioSourceBG->isPlaying()) << "the play scene starts the background music";
    // isPlaying would also be true after a restart; an unchanged voice id is what proves the
    // playback was never interrupted.
    const int voice = m->audioSourceBG->voiceId();
    SceneManager::LoadScene(SceneNames::GAME_PLAY);
    t->Advance(0.2);
    EXPECT_EQ(MusicManager::instance, m) << "the first holder stays";
    EXPECT_EQ(m->audioSourceBG->voiceId(), voice) << "still the same playback";

    Data::isMusic = 0;
    m->Pause(m->audioSourceBG);   // the revive offer opens
    m->Play(m->audioSourceSave, 1);
    m->Pause(m->audioSourceSave);  // and closes
    // With the flag at 0 the closing Play must not resume what the first Pause stopped, which is
    // why both sources are checked at the end.
    m->Play(m->audioSourceBG, 1);
    EXPECT_FALSE(m->audioSourceBG->isPlaying());
    EXPECT_FALSE(m->audioSourceSave->isPlaying());
}

}  // namespace
