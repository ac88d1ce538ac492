#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

class Game;
class GameObject;

/// Plays a script of input and checks, one command a line:
///   wait S | down X Y | move X Y | up | tap X Y | drag X1 Y1 X2 Y2 S | press NAME | key NAME |
///   background | foreground | screenshot FILE.png | dump FILE.json | until PATH VALUE S | quit
/// `until` waits (at most S seconds, else a failure) for the dump value at PATH ("popup",
/// "ads.videoOpen") to equal VALUE (JSON, or a word taken as text). Coordinates are world units, turned into screen pixels through the main camera and fed to the
/// same input path as a finger. '#' starts a comment.
class ScriptRunner {
public:
    explicit ScriptRunner(Game& game);
    /// Reads and checks the script; false (logged) when it cannot be read or has a bad line.
    bool Load(const std::string& path);
    /// Parses script text (tests); false on a bad line.
    bool Parse(const std::string& text);
    /// Runs commands until one has to wait; called before each frame.
    void BeforeFrame();
    /// Moves the script's clock on by the real seconds of a frame. It runs in the background
    /// too, where game time stands still, so a `wait` there still comes to its end.
    void Tick(double seconds) { clock += seconds; }
    /// Every command has run, and a last `wait`, `until` or drag has run its course too.
    bool Finished() const { return next >= commands.size() && !dragging && waitUntil < 0 && untilPath.empty(); }
    bool QuitRequested() const { return quit; }
    /// Commands that could not do what they said (an unknown name to press, a file not written).
    int Failures() const { return failures; }

private:
    struct Command {
        std::string verb;
        std::vector<std::string> args;
        std::vector<float> numbers;
        int line = 0;
    };
    bool Execute(const Command& c);  ///< false when the command must wait.
    Vec2 ToScreen(float x, float y) const;

    Game& game;
    std::vector<Command> commands;
    size_t next = 0;
    double clock = 0;  ///< Real seconds of frames run so far, the background's among them.
    double waitUntil = -1;
    bool dragging = false;
    Vec2 dragFrom, dragTo;
    double dragStart = 0, dragSeconds = 0;
    Vec2 pointer;
    int failures = 0;
    bool quit = false;
    /// An `until` in progress: the dump path, the value it waits for, and the time limit.
    std::string untilPath;
    nlohmann::ordered_json untilValue;
    double untilDeadline = 0;
};
