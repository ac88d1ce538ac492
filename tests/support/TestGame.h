#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/Game.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/audio/AudioDevice.h"
#include "platform/headless/RecordingAudio.h"

class Block;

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

/// The real game, headless on the manual clock, with its data in a temporary folder. With
/// neither a mode nor a scene given it opens the play scene of the classic 10 × 10 mode.
class TestGame {
public:
    explicit TestGame(Options extra = {});
    /// Presses the named object (a button, the header's settings button) as a finger would:
    /// down on its centre, up a frame later, then a frame for the release to land. False when
    /// nothing of that name is on screen.
    bool Press(const std::string& name);
    /// Presses a key (the back key is Escape); it is read in the next frame.
    void Key(KeyCode key);
    Game& game() { return *instance; }
    /// Runs frames of 1/60 s for `seconds` of game time.
    void Advance(double seconds) { instance->Advance(seconds); }
    /// The recording audio device of the headless backend.
    RecordingAudioDevice& audio() { return static_cast<RecordingAudioDevice&>(Audio::Device()); }
    const std::string& dataDir() const { return data.path(); }
    /// Drags the waiting piece `piece` with the pointer, as a finger would, so that its anchor
    /// square lands on cell (i, j), and lifts the finger there; the frame of the release has run.
    void DragPiece(Block& piece, int i, int j);
    /// A finger on world point `from` that slides in a straight line to `to` over `seconds`
    /// (one move a frame), rests a frame there and lifts: the touch routine sees Began, Moved …,
    /// Ended as from a real finger. Keep `seconds` above the 0.1 s pick-up of a piece.
    void Drag(Vec3 from, Vec3 to, double seconds);
    /// Types text as the keyboard does (it goes to the focused field), then runs a frame.
    void Type(const std::string& utf8);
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
