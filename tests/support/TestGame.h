#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/Game.h"
#include "platform/audio/AudioDevice.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/input/Input.h"

/// A fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return dir; }
    std::string File(const std::string& name) const { return dir + "/" + name; }

private:
    std::string dir;
};

/// The real game, headless on the manual clock, with its data in a temporary folder.
class TestGame {
public:
    explicit TestGame(Options extra = {});
    Game& game() { return *instance; }
    /// Runs frames of 1/60 s for `seconds` of game time.
    void Advance(double seconds) { instance->Advance(seconds); }
    /// The recording audio device of the headless backend.
    RecordingAudioDevice& audio() { return static_cast<RecordingAudioDevice&>(Audio::Device()); }
    const std::string& dataDir() const { return data.path(); }

    /// Presses the active UI element or world object of this name through the touch path (down,
    /// a frame, up, two frames); false when there is none on screen.
    bool Press(const std::string& name);
    /// Types text as the keyboard does (it goes to the focused field), then runs a frame.
    void Type(const std::string& utf8);
    /// Presses a key, then runs a frame.
    void Key(KeyCode key);
    /// Runs frames of 1/60 s, letting a little real time pass between them so that worker threads
    /// (web requests) can answer, until `done` holds or `realSeconds` of real time have passed.
    /// Returns done().
    bool AdvanceUntil(const std::function<bool()>& done, double realSeconds = 8);

private:
    TempDir data;
    std::unique_ptr<Game> instance;
};

/// The build's assets folder.
std::string AssetsDir();
