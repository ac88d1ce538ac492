#pragma once
// The fixture of the preference store tests.
#include <gtest/gtest.h>

#include "IoTestSupport.h"
#include "store/PlayerPrefs.h"
#include "support/LogCapture.h"

/// A fresh data folder with a known device identifier, and build settings with a known key
/// piece, so the store key is the ASCII text "Tst1ab12"; log lines are captured.
class PlayerPrefsTest : public ::testing::Test {
protected:
    PlayerPrefsTest() {
        folder.Write("DeviceId.txt", DEVICE_ID);
        std::filesystem::create_directories(folder.File("Settings"));
        folder.Write("Settings/build.json", R"({"prefs.keyPiece": "Tst1"})");
        Paths::SetAssetsPath(folder.path);
    }
    ~PlayerPrefsTest() override { Paths::SetAssetsPath(previousAssets); }

    /// Makes the next call load the files again, as the next run of the game would.
    static void Reload() { Utilities::PlayerPrefs::ResetForTests(); }

    static constexpr const char* DEVICE_ID = "ab12cd34ef56ab12cd34ef56ab12cd34";
    /// The store key "Tst1ab12" in hexadecimal, for the OpenSSL command line.
    static constexpr const char* KEY_HEX = "5473743161623132";
    /// A file holding the sound setting, the best score of the 10 × 10 mode and an empty saved game.
    static constexpr const char* EXAMPLE =
        "DodedIrovuzidedo3d_key_sound : 1 : System.Int32 ; BEST : 2480 : System.Int32 ; MapData :  : System.String";

    std::string previousAssets = Paths::AssetsPath();
    IoTempFolder folder;
    LogCapture log;
};
