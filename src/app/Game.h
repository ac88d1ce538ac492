#pragma once
#include <memory>
#include <string>

#include "app/Options.h"
#include "platform/core/Ref.h"
#include "platform/render/Backend.h"

class AutoPlayer;
class ScriptRunner;

/// The running game: one backend, the services, the scenes, and the frame loop.
/// The order of one frame lives here and nowhere else.
class Game {
public:
    explicit Game(Options options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    /// Whether start-up succeeded (a window could be opened, the first scene loaded).
    bool Ok() const { return ok; }
    /// Runs until quit, the script's end (headless) or --seconds; returns the exit code.
    int Run();
    /// One pass of the loop: a frame on the clock of the backend; false when the run is over.
    bool Step();
    /// Ends a run: prints the built-in player's games, writes the --screenshot; the exit code.
    int Finish();
    /// Runs one frame of `realSeconds`: input, updates, timers, tweens, web replies,
    /// destruction, scene change, drawing.
    void Frame(float realSeconds);
    /// Runs frames of 1/60 s until `seconds` of game time have passed (tests, headless).
    void Advance(double seconds);
    /// Draws the current state into a PNG file.
    bool Screenshot(const std::string& path);
    /// Ends Run after the current frame.
    void RequestQuit() { quitRequested = true; }
    /// Sends the app-pause notification (going to or returning from the background).
    void SetPaused(bool paused);
    /// Every orderly way out (window close, SIGTERM, SIGINT, a script's quit, the app's own
    /// exit, the end of a run) goes through here: like a phone pausing an app before closing
    /// it, the scene hears that the app goes to the background, so it saves the game.
    void GoToBackgroundForExit();
    Backend& backend() { return *platform; }
    const Options& options() const { return opts; }

    /// Seconds of one headless frame.
    static constexpr float FRAME = 1.0f / 60.0f;
    /// Longest sleep of a frame in the background, seconds: the still picture is drawn again
    /// this often at least (an uncovered window), and at once for any OS event.
    static constexpr double BACKGROUND_WAKE = 0.25;

private:
    /// A frame while the app is in the background: only the OS, the script and the picture.
    void BackgroundFrame(float realSeconds);

    Options opts;
    std::unique_ptr<Backend> platform;
    std::unique_ptr<ScriptRunner> script;
    bool ok = false;
    bool quitRequested = false;
    double previousFrameStart = -1;  ///< Backend clock at the last frame; -1 before the first.
    double loopStartedAt = 0;        ///< Backend clock when the window's loop began.
    int exitCode = 0;
    bool inBackground = false;  ///< The last pause notification said "to the background".
    Ref<AutoPlayer> autoPlayer;  ///< The built-in player with --autoplay.
    double createdAt = 0;        ///< Steady-clock seconds when construction began, for the start-up log line.
    /// Headless: holds game time to real time while a web request is in flight.
    void KeepPaceWithTheNetwork();
    double networkPaceFrom = -1;     ///< Steady-clock seconds when the wait for a request began; -1 when none.
    double networkPaceGameTime = 0;  ///< Unscaled game time at that moment.
};
