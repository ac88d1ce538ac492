// Sharing, rating and the policy page, from the buttons of the running game: the screenshot of
// the drawn screen, the default texts, one share at a time, and the desktop's share sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "board/Data.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StateDump.h"
#include "platform/input/Input.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/render/Locate.h"
#include "platform/share/DesktopShareSheet.h"
#include "platform/share/RecordingShareSheet.h"
#include "platform/share/ScreenCapture.h"
#include "platform/share/ShareToast.h"
#include "play/Manager.h"
#include "play/SceneNames.h"
#include "share/ShareNativeManager.h"
#include "support/LogCapture.h"
#include "support/TestGame.h"

namespace {

// The invitation text ends with this address and the rate and policy buttons open it, so the
// expectations of both tests rest on this one constant.
const std::string STORE = "https://play.google.com/store/apps/details?id=com.polygem.game";

// The cast is to a reference, so it throws std::bad_cast if the sheet in use is not the recording
// one. The result is the live list: it grows with each share, so a test that needs an earlier size
// must copy it first.
const std::vector<ShareRequest>& Shared() { return dynamic_cast<RecordingShareSheet&>(NativeShare::Get()).Requests(); }

// The name is fixed, so a later capture lands on the same path as the one before. A file found
// here may therefore be left over from an earlier share.
std::string CapturePath() { return Paths::TemporaryCachePath() + "/" + ShareNativeManager::CAPTURE_FILE; }

// All zeros stands for a file that is missing, too short or not a PNG, so the size checks fail on
// it without a separate error path.
struct PngHeader {
    unsigned width = 0, height = 0, bitDepth = 0, colorType = 0;
};
PngHeader ReadPngHeader(const std::string& path) {
    PngHeader h;
    const std::string bytes = Files::ReadAll(path).value_or("");
    // A PNG starts with an 8-byte signature whose bytes 1 to 3 spell PNG. The IHDR chunk follows,
    // with its length and type in bytes 8 to 15 and its data from byte 16. The last field read
    // here is at byte 25, hence the minimum of 26 bytes.
    if (bytes.size() < 26 || bytes.compare(1, 3, "PNG") != 0) return h;
    // PNG stores integers with the highest byte first. A width of 720 is 00 00 02 D0, which builds
    // up as 2 * 256 + 208. Without the cast to unsigned char, a byte such as D0 could be
    // sign-extended where char is signed and would overwrite the higher bits.
    auto be32 = [&](size_t at) {
        unsigned v = 0;
        for (size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
        return v;
    };
    return {be32(16), be32(20), static_cast<unsigned char>(bytes[24]), static_cast<unsigned char>(bytes[25])};
}

class ShareTest : public ::testing::Test {
protected:
    void SetUp() override {
        Options o;
        o.mode = 8;
        o.dev = true;  // the game-over screen opens with its developer key X
        t = std::make_unique<TestGame>(o);
        t->Advance(Manager::LoadDelay(Data::MATRIX_N) + 0.6);
        share = ShareNativeManager::Instance;
        // A fatal assertion in SetUp keeps the test body from running, so the tests can use share
        // without checking it again.
        ASSERT_NE(share, nullptr);
    }
    /// The game-over screen as after a new best (the developer key X); the best-score screen
    /// follows over it 2.5 s later.
    void OpenGameOver(double seconds) {
        // With 0 seconds the key is only fed, and the caller's next Advance carries the game on
        // from there.
        Input::FeedKeyDown(KeyCode::X);
        t->Advance(seconds);
    }
    /// A finger down on the named button this frame and up the next.
    void Tap(const std::string& name) {
        // Unlike a press followed by a long wait, this spends exactly two frames, so a test can
        // look at a share that is still under way. A failed assertion here only leaves Tap, not
        // the test that called it.
        Vec2 at;
        GameObject* o = Locate::Object(name);
        ASSERT_TRUE(o && Locate::ScreenPoint(*o, at)) << name;
        Input::FeedPointerDown(at);
        t->Advance(Game::FRAME);
        Input::FeedPointerUp(at);
        t->Advance(Game::FRAME);
    }
    std::unique_ptr<TestGame> t;
    ShareNativeManager* share = nullptr;
};

TEST_F(ShareTest, EveryShareButtonSendsTheDrawnScreenWithTheInvitation) {
    const struct {
        const char* button;
        double opensAfter;  ///< seconds from the end of the game until the button can be pressed
    } buttons[] = {
        {"GameOverShare", 0.6},
        {"HighScoreShare", 7.0},  // the best-score screen's Share grows in once its count is done
    };
    OpenGameOver(0);
    double opened = 0;
    size_t count = 0;
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        // The delays count from the end of the game, so only the difference is advanced: 0.6 s for
        // the first button, then 7.0 - 0.6 = 6.4 s for the second. The 0.1 s spent on each share
        // only makes the next press a little later.
        t->Advance(b.opensAfter - opened);
        opened = b.opensAfter;
        // Made anew for each button, so the capture line looked for below must come from this
        // share and not from the previous one.
        LogCapture log;
        ASSERT_TRUE(t->Press(b.button));
        t->Advance(0.1);
        // The count rises by exactly one per button, which also rules out a press that shares
        // twice.
        ASSERT_EQ(Shared().size(), ++count);
        // A reference into the recorder's vector. It is used only until the next share, which may
        // move the elements.
        const ShareRequest& r = Shared().back();
        EXPECT_EQ(r.subject, "Polygem");
        EXPECT_EQ(r.text, "Join with me and play Polygem at here " + STORE);
        EXPECT_EQ(r.files, std::vector<std::string>{CapturePath()});
        EXPECT_TRUE(r.targetPackage.empty());
        const PngHeader png = ReadPngHeader(CapturePath());
        EXPECT_EQ(png.width, 720u);
        EXPECT_EQ(png.height, 1280u);
        EXPECT_EQ(png.bitDepth, 8u);
        EXPECT_EQ(png.colorType, 2u) << "24-bit RGB, no alpha";
        const auto lines = log.Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "IECaptureScreen filePath:" + CapturePath()), lines.end());
        EXPECT_EQ(StateDump::At("share.last.fileExisted"), true);
        EXPECT_EQ(StateDump::At("share.busy"), false);
    }
    // An app named as the target that is not installed is ignored: the sheet opens without one.
    share->ShareNative(std::string("com.example.chat"));
    t->Advance(0.1);
    // Count still holds the total from the loop, so this is one more share. It must carry the
    // screenshot as usual, with only the target dropped.
    ASSERT_EQ(Shared().size(), count + 1);
    EXPECT_TRUE(Shared().back().targetPackage.empty());
    EXPECT_EQ(Shared().back().files.size(), 1u);
}

// Uses no fixture, since ShareTest starts a game in mode 8 and this needs the menu scene. The
// expected text comes from DefaultMessage, so it follows any change of wording there.
TEST(Share, TheMenuSharesTheSameWayWithItsOwnScreen) {
    Options o;
    o.scene = SceneNames::MENU;
    TestGame t(o);
    t.Advance(2.0);
    ASSERT_TRUE(t.Press("buttonShare"));
    t.Advance(0.1);
    ASSERT_EQ(Shared().size(), 1u);
    EXPECT_EQ(Shared()[0].text, ShareNativeManager::DefaultMessage());
    EXPECT_EQ(Shared()[0].files, std::vector<std::string>{CapturePath()});
    EXPECT_EQ(ReadPngHeader(CapturePath()).colorType, 2u);
}

TEST_F(ShareTest, APressDuringAShareIsIgnoredAndOneAfterItSharesAgain) {
    OpenGameOver(0.6);
    Tap("GameOverShare");
    // Two frames after the finger went down the share is still in progress, which is the state the
    // second tap has to meet.
    EXPECT_TRUE(share->_isProcessingShareNative);
    Tap("GameOverShare");  // the first one has not reached the share sheet yet
    t->Advance(0.1);
    // One request, not two: the second tap was dropped and not queued until the first had
    // finished.
    EXPECT_EQ(Shared().size(), 1u);
    EXPECT_FALSE(share->_isProcessingShareNative);
    Tap("GameOverShare");
    t->Advance(0.1);
    EXPECT_EQ(Shared().size(), 2u);
}

TEST_F(ShareTest, AFailedCaptureSharesTheTextAloneAndClearsTheFlag) {
    // The order matters. The folder case runs with the normal screen reader, and the other
    // replaces the reader, which would make any capture after it fail.
    for (const bool blockedFolder : {true, false}) {
        SCOPED_TRACE(blockedFolder ? "the screenshot's place is taken by a folder" : "the screen cannot be read");
        // Clears whatever holds the path, a file or a folder, and does nothing if it is absent. In
        // the second round it removes the folder made in the first, so that a real screenshot can
        // be written there.
        std::filesystem::remove_all(CapturePath());
        if (blockedFolder) {
            std::filesystem::create_directory(CapturePath());
        } else {
            // This good capture must come before the reader is replaced. It leaves a stale picture
            // at the path, so the empty file list expected below proves that success is judged by
            // this capture and not by whether a file exists.
            share->ShareNative(false);  // an earlier screenshot stays on disk
            t->Advance(0.1);
            ASSERT_TRUE(Files::Exists(CapturePath()));
            ScreenCapture::SetReader([](std::vector<std::uint8_t>&, int&, int&) { return false; });
        }
        // Taken after the preparatory share, so both rounds expect exactly one more request
        // although the second round sends two.
        const size_t before = Shared().size();
        share->ShareNative(false);
        t->Advance(0.1);
        ASSERT_EQ(Shared().size(), before + 1);
        EXPECT_TRUE(Shared().back().files.empty());
        EXPECT_EQ(Shared().back().text, ShareNativeManager::DefaultMessage());
        // If the flag stayed set after a failure, later presses would be ignored as if a share
        // were still running.
        EXPECT_FALSE(share->_isProcessingShareNative);
        EXPECT_EQ(StateDump::At("share.last.fileExisted"), false);
    }
}

TEST_F(ShareTest, RateAndPolicyOpenTheStorePage) {
    // The settings pop-up's rate and policy buttons, then the game-over screen's rate button.
    ASSERT_TRUE(t->Press("ButtonSetting"));
    t->Advance(0.5);
    ASSERT_TRUE(t->Press("RateButton"));
    ASSERT_TRUE(t->Press("Policy"));
    ASSERT_TRUE(t->Press("ResumeButton"));
    t->Advance(0.5);
    OpenGameOver(0.6);
    ASSERT_TRUE(t->Press("GameOverRate"));
    // The whole list is compared, so each of the three presses must open exactly one page.
    EXPECT_EQ(Application::OpenedUrls(), (std::vector<std::string>{STORE, STORE, STORE}));
    EXPECT_EQ(StateDump::At("openedUrls"), nlohmann::ordered_json({STORE, STORE, STORE}));
}

TEST_F(ShareTest, OneInstanceLivesOnAcrossScenes) {
    // Loads the play scene again while the manager exists. The address must stay the same, and
    // Create must hand back the existing object instead of making a second one.
    SceneManager::LoadScene(SceneNames::GAME_PLAY);
    t->Advance(0.5);
    EXPECT_EQ(ShareNativeManager::Instance, share);
    EXPECT_EQ(ShareNativeManager::Create(), share);
}

TEST_F(ShareTest, TheDesktopSheetKeepsADatedScreenshotAndSaysWhere) {
    const std::string folder = t->dataDir() + "/Screenshots";
    const std::string shot = t->dataDir() + "/shot.png";
    // The content need not be a real picture: the test only checks that the kept copy has the same
    // bytes.
    ASSERT_TRUE(Files::WriteAtomic(shot, "picture bytes"));
    const struct {
        const char* name;
        bool attach, clipboardWorks;
        const char* toastTitle;
        bool mentionsClipboard;
    } cases[] = {
        {"screenshot and text", true, true, "Screenshot saved", true},
        {"text only", false, true, "Share", true},
        {"no clipboard", true, false, "Screenshot saved", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> copied;
        // The callback stands in for the clipboard: it records the text and returns whether
        // copying worked. It holds references to copied and c, so the sheet must not outlive this
        // round of the loop. Being declared after copied, it is destroyed first.
        DesktopShareSheet sheet(folder, [&](const std::string& text) {
            copied.push_back(text);
            return c.clipboardWorks;
        });
        ShareRequest r{"Polygem", "Join me", {}, ""};
        if (c.attach) r.files.push_back(shot);
        sheet.Share(r);
        // The text is offered to the clipboard exactly once in every case, even when the copy is
        // going to fail.
        EXPECT_EQ(copied, std::vector<std::string>{"Join me"});
        if (c.attach) {
            // The name is the title, a date and six digits of time, with an optional counter. The
            // cases run so quickly that two screenshots can fall in the same second, and the
            // pattern has to accept the second one's suffix.
            EXPECT_TRUE(std::regex_match(std::filesystem::path(sheet.LastKept()).filename().string(),
                                         std::regex(R"(Polygem-\d{4}-\d\d-\d\d-\d{6}(-\d+)?\.png)")))
                << sheet.LastKept();
            EXPECT_EQ(std::filesystem::path(sheet.LastKept()).parent_path(), folder);
            EXPECT_EQ(Files::ReadAll(sheet.LastKept()), "picture bytes");
        } else {
            EXPECT_TRUE(sheet.LastKept().empty());
        }
        ShareToast* toast = ShareToast::Current();
        ASSERT_NE(toast, nullptr);
        // The lines are joined so that the searches below do not depend on which line of the note
        // holds the folder or the clipboard hint.
        std::string all;
        for (const auto& line : toast->Lines()) all += line;
        EXPECT_EQ(toast->Lines().front(), c.toastTitle);
        // Both searches compare a found or not found result with the flag, so a wrong mention
        // fails just as a missing one does.
        EXPECT_EQ(all.find("Screenshots/") != std::string::npos, c.attach);
        EXPECT_EQ(all.find("clipboard") != std::string::npos, c.mentionsClipboard);
    }
    // Each kept screenshot has a file of its own, and the note goes away by itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
    // One second past the hold time, so the note has time to go.
    t->Advance(ShareToast::HOLD_SECONDS + 1);
    EXPECT_EQ(ShareToast::Current(), nullptr);
}

}  // namespace
