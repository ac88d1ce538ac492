// Crash safety of Flush: a child process that flushes a changing table nonstop is killed with
// SIGKILL at random moments; after every kill the store must load one complete state.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "PlayerPrefsTestSupport.h"

namespace {

using Utilities::PlayerPrefs;

/// A saved game of about 5 KB whose length and text follow the step, escaped characters included.
std::string SavedGame(int step) {
    std::string text = "{\n  \"step\": " + std::to_string(step) + ",\n  \"cells\": [";
    for (int i = 0; i < 180 + step % 40; ++i) {
        text += "\n    {\"x\": " + std::to_string(i % 10) + ", \"y\": " + std::to_string(step % 10) + "} ; \\:";
    }
    return text + "\n  ]\n}";
}

/// The child: continues from the state it loads, one step per Flush, switching the variant on
/// disk every few steps, until it is killed.
[[noreturn]] void FlushForever() {
    PlayerPrefs::ResetForTests();
    int step = PlayerPrefs::GetInt("step");
    for (;;) {
        ++step;
        PlayerPrefs::SetInt("step", step);
        PlayerPrefs::SetString("MapData", SavedGame(step));
        PlayerPrefs::SetInt("check", step);
        PlayerPrefs::EnableEncryption(step % 4 == 0);
        PlayerPrefs::Flush();
    }
}

TEST_F(PlayerPrefsTest, AKilledFlushAlwaysLeavesOneCompleteState) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicroseconds(0, 15000);
    int lastStep = 0;
    for (int kill = 0; kill < 250; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) FlushForever();
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself";

        for (const char* name : {"PlayerPrefs.txt", "AdvancedPlayerPrefs.txt"}) {
            if (folder.Has(name)) {
                ASSERT_GT(folder.Read(name).value_or("").size(), 5000u) << name << " is short";
            }
        }
        Reload();
        log.Clear();
        const int step = PlayerPrefs::GetInt("step");
        ASSERT_TRUE(log.Lines().empty()) << log.Lines().front();
        if (step == 0) {
            ASSERT_EQ(lastStep, 0);  // only before the first Flush has finished
            ASSERT_FALSE(PlayerPrefs::HasKey("MapData"));
            continue;
        }
        ASSERT_EQ(PlayerPrefs::GetInt("check"), step);
        ASSERT_EQ(PlayerPrefs::GetString("MapData"), SavedGame(step));
        ASSERT_GE(step, lastStep);
        lastStep = step;
    }
    EXPECT_GT(lastStep, 0);
}

}  // namespace
