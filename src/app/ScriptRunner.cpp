/*
 * Plays a text script against the running game: it feeds input, waits, checks values of the state
 * dump and writes screenshots and dumps. The text becomes a checked command list before the first
 * scene loads. Game::Frame then calls BeforeFrame ahead of its own input step, where a running
 * drag, a wait and a pending check are settled in that order before new commands run. Failures
 * while playing are counted and do not stop the script.
 */
#include "app/ScriptRunner.h"

#include <fstream>
#include <sstream>

#include "app/Game.h"
#include "platform/core/GameObject.h"
#include "platform/core/StateDump.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/io/Files.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/Locate.h"

namespace {
// The form of one verb's arguments. Execute reads words and numbers by index without checking, so
// a row here must match what its branch uses.
struct Shape {
    const char* verb;
    int numbers;    ///< Numeric arguments, after the words.
    int words = 0;  ///< Word arguments, first.
};
constexpr Shape SHAPES[] = {
    {"wait", 1},       {"down", 2},       {"move", 2},     {"up", 0},           {"tap", 2},
    {"drag", 5},       {"press", 0, 1},   {"key", 0, 1},   {"background", 0},   {"foreground", 0},
    {"screenshot", 0, 1}, {"dump", 0, 1}, {"until", 1, 2}, {"quit", 0},
};

/// A script value: JSON when it reads as JSON (true, 3, "x"), else the word as text.
nlohmann::ordered_json ValueOf(const std::string& word) {
    // Parsing throws nothing and marks bad text as discarded. So `3` becomes a number and `Menu` a
    // text, while the text 3 has to be written `"3"`.
    nlohmann::ordered_json v = nlohmann::ordered_json::parse(word, nullptr, false);
    return v.is_discarded() ? nlohmann::ordered_json(word) : v;
}

}  // namespace

ScriptRunner::ScriptRunner(Game& g) : game(g) {}

// False for an unreadable file as well as for a bad line; Game's constructor then stops before
// loading a scene, and Run returns 1.
bool ScriptRunner::Load(const std::string& path) {
    std::string why;
    const std::optional<std::string> text = Files::ReadAll(path, Files::DEFAULT_MAX_BYTES, &why);
    if (!text) {
        Log::Error("Script " + path + " " + why);
        return false;
    }
    return Parse(*text);
}

bool ScriptRunner::Parse(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool good = true;
    while (std::getline(lines, line)) {
        ++number;
        // Cut before the verb is looked at, so a # ends the text of `type` too.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        Command c;
        c.line = number;
        if (!(words >> c.verb)) continue;
        if (c.verb == "type") {
            // The rest of the line, as typed on a keyboard into the focused field.
            std::string rest;
            std::getline(words, rest);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);  // the blank after the verb
            c.args.push_back(rest);
            commands.push_back(std::move(c));
            continue;
        }
        std::string w;
        while (words >> w) c.args.push_back(w);
        const Shape* shape = nullptr;
        for (const Shape& s : SHAPES)
            if (c.verb == s.verb) shape = &s;
        bool valid = shape && static_cast<int>(c.args.size()) == shape->words + shape->numbers;
        // For `until score 5 10` the two words are skipped and 10 becomes numbers[0]. With an
        // unknown verb or a wrong count the loop does not run. A number must fill its whole word,
        // so `1.5s` is refused.
        for (size_t k = valid ? static_cast<size_t>(shape->words) : c.args.size(); k < c.args.size(); ++k) {
            char* end = nullptr;
            const float v = std::strtof(c.args[k].c_str(), &end);
            if (!end || *end != '\0') valid = false;
            c.numbers.push_back(v);
        }
        if (!valid) {
            Log::Error("Script line " + std::to_string(number) + ": cannot read '" + line + "'");
            good = false;
            continue;
        }
        commands.push_back(std::move(c));
    }
    return good;
}

// Converts when the command runs, so a drag keeps the end points that the camera gave at its
// start.
Vec2 ScriptRunner::ToScreen(float x, float y) const {
    if (const Camera* cam = Camera::main()) return cam->WorldToScreenPoint({x, y, 0});
    Log::Warning("Script: no camera; coordinates taken as screen pixels");
    return {x, y};
}

void ScriptRunner::BeforeFrame() {
    const double now = clock;
    if (dragging) {
        // A drag of 0.5 s is halfway (t = 0.5) after 0.25 s. A length of zero or less counts as
        // finished, which avoids dividing by zero.
        const double t = dragSeconds > 0 ? (now - dragStart) / dragSeconds : 1.0;
        if (t >= 1.0) {
            pointer = dragTo;
            Input::FeedPointerMove(pointer);
            Input::FeedPointerUp(pointer);
            dragging = false;
        } else {
            pointer = dragFrom + (dragTo - dragFrom) * static_cast<float>(t);
            Input::FeedPointerMove(pointer);
            return;
        }
    }
    if (waitUntil >= 0) {
        if (now + 1e-6 < waitUntil) return;
        waitUntil = -1;
    }
    if (!untilPath.empty()) {
        // The value is compared before the deadline, so one that turns up in the last frame still
        // passes. A timeout counts as a failure and the script goes on.
        if (StateDump::At(untilPath) != untilValue) {
            if (now < untilDeadline) return;
            Log::Error("Script: " + untilPath + " did not become " + untilValue.dump() + " in time");
            ++failures;
        }
        untilPath.clear();
    }
    while (next < commands.size() && !quit) {
        // The index moves on before the result is known, so a command that ends this frame's turn
        // is not run again.
        if (!Execute(commands[next++])) return;
    }
}

// Returns true when the next command may follow in the same frame. Commands that feed input return
// false, so the game handles a frame with that input before the next command.
bool ScriptRunner::Execute(const Command& c) {
    const auto& n = c.numbers;
    const std::string where = "Script line " + std::to_string(c.line) + ": ";
    if (c.verb == "wait") {
        waitUntil = clock + n[0];
        return false;
    }
    if (c.verb == "until") {
        untilPath = c.args[0];
        untilValue = ValueOf(c.args[1]);
        untilDeadline = clock + n[0];
        return false;
    }
    if (c.verb == "down") {
        pointer = ToScreen(n[0], n[1]);
        Input::FeedPointerDown(pointer);
        return false;
    }
    if (c.verb == "move") {
        pointer = ToScreen(n[0], n[1]);
        Input::FeedPointerMove(pointer);
        return false;
    }
    if (c.verb == "up") {
        Input::FeedPointerUp(pointer);
        return false;
    }
    if (c.verb == "tap") {
        pointer = ToScreen(n[0], n[1]);
        Input::FeedPointerDown(pointer);
        Input::FeedPointerUp(pointer);
        // At 1/60 s a frame this is 0.025 s: the next frame, at 0.0167 s, still waits, and the one
        // at 0.0333 s goes on.
        waitUntil = clock + 1.5 * Game::FRAME;  // the release lands next frame
        return false;
    }
    if (c.verb == "drag") {
        dragFrom = ToScreen(n[0], n[1]);
        dragTo = ToScreen(n[2], n[3]);
        dragSeconds = n[4];
        dragStart = clock;
        pointer = dragFrom;
        Input::FeedPointerDown(pointer);
        dragging = true;
        return false;
    }
    if (c.verb == "press") {
        GameObject* object = Locate::Object(c.args[0]);
        Vec2 screen;
        if (!object || !Locate::ScreenPoint(*object, screen)) {
            Log::Error(where + "nothing named '" + c.args[0] + "' to press");
            ++failures;
            return true;
        }
        pointer = screen;
        Input::FeedPointerDown(pointer);
        Input::FeedPointerUp(pointer);
        waitUntil = clock + 1.5 * Game::FRAME;
        return false;
    }
    if (c.verb == "key") {
        const KeyCode key = Input::KeyFromName(c.args[0]);
        if (key == KeyCode::None) {
            Log::Error(where + "unknown key '" + c.args[0] + "'");
            ++failures;
            return true;
        }
        Input::FeedKeyDown(key);
        return false;
    }
    if (c.verb == "type") {
        Input::FeedText(c.args[0]);
        return false;
    }
    if (c.verb == "background" || c.verb == "foreground") {
        // Game::Frame tests for the background after BeforeFrame, so the change already holds for
        // this frame, and a script can bring a paused game back.
        game.SetPaused(c.verb == "background");
        return true;
    }
    if (c.verb == "screenshot") {
        // Captures the state the previous frame left, since this frame's updates have not run yet.
        if (!game.Screenshot(c.args[0])) ++failures;
        return true;
    }
    if (c.verb == "dump") {
        // Replaced whole, so a test that reads the file while the game runs never sees half of it.
        if (!Files::WriteAtomic(c.args[0], StateDump::Dump().dump(2) + "\n")) {
            Log::Error(where + "cannot write " + c.args[0]);
            ++failures;
        }
        return true;
    }
    if (c.verb == "quit") {
        quit = true;
        game.RequestQuit();
        return false;
    }
    // A verb with a row in SHAPES but no branch above would end up here and be skipped without a
    // message.
    return true;
}
