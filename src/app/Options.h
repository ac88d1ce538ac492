#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The command line of the game.
struct Options {
    bool headless = false;               ///< No window; manual clock as fast as possible.
    std::string dataDir;                 ///< Persistent-data folder; empty = the platform's.
    std::string assetsDir;               ///< Assets folder; empty = the build's.
    std::optional<std::uint64_t> seed;   ///< Fixes the random source.
    std::string script;                  ///< Script of input and checks to play.
    double seconds = -1;                 ///< Stop after this much game time (headless) or real time.
    std::string screenshot;              ///< PNG written when the run ends.
    bool autoplay = false;               ///< The built-in player plays.
    int mode = -1;                       ///< Start the play scene in this mode.
    std::string scene;                   ///< Open this scene by name instead (development, tests).
    bool printPrefs = false;             ///< Print the preference store as JSON and exit.
    int width = 720, height = 1280;      ///< Headless output size in pixels.
    bool verbose = false;                ///< Informational log lines on the console too.
    bool dev = false;                    ///< Developer keys on (also POLYGEM_DEV=1; never on the web).
    bool help = false;
    bool version = false;                ///< Print the version and exit.
    std::vector<std::string> errors;     ///< Unknown or malformed arguments.
};

/// Parses argv; problems go to `errors`.
Options ParseOptions(int argc, char** argv);
/// Usage text: the options and the environment variables.
const char* UsageText();
/// "polygem VERSION" and a newline.
const char* VersionText();
