/*
 * Turns the command line into an Options value and holds the fixed help and version texts.
 * ParseOptions goes through the arguments once, from left to right, and takes a following argument
 * where an option needs a value. Problems become messages in the errors list and parsing goes on,
 * so one run can report several mistakes.
 */
#include "app/Options.h"

#include <cstdlib>
#include <string_view>

#include "platform/core/Numbers.h"

namespace {
// The type of `out` decides how the text is read: a double for --seconds, an int for --mode. When
// the text does not parse, `out` keeps its old value.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const std::optional<T> number = Numbers::Parse<T>(text);
    if (number) out = *number;
    return number.has_value();
}
}  // namespace

// Kept by hand beside the comparisons in ParseOptions, so an option added or renamed there needs
// the same change here.
const char* UsageText() {
    // Also the source of the manual page (help2man): options in the usual two-column form.
    return "Usage: polygem [OPTION]...\n"
           "A portrait block-puzzle game: drag the pieces onto the board; full rows and columns burst.\n"
           "\n"
           "Options:\n"
           "  --headless           run with no window, on a manual clock, as fast as possible\n"
           "  --data-dir DIR       keep preferences, saved games and settings in DIR\n"
           "  --seed N             fix the random source, so a run repeats exactly\n"
           "  --script FILE        play a script of input and checks, one command a line\n"
           "  --seconds S          stop after S seconds (game time headless, real time in a window)\n"
           "  --screenshot FILE    write a PNG screenshot when the run ends\n"
           "  --autoplay           let the built-in player play\n"
           "  --mode N             start a game in mode N: 8 classic, 9 timed, 10 classic 10x10, 11 bomb\n"
           "  --print-prefs        print the preference store as JSON and exit\n"
           "  --assets DIR         read the game's assets from DIR\n"
           "  --size WxH           headless output size in pixels (default 720x1280)\n"
           "  --scene NAME         open the scene NAME: Start, Menu or GamePlay\n"
           "  --verbose            also print the informational log lines\n"
           "  --dev                turn on the developer keys (T, P, X)\n"
           "  -h, --help           print this help and exit\n"
           "  --version            print the version and exit\n"
           "\n"
           "Environment:\n"
           "  POLYGEM_ASSETS       the assets folder, when --assets is not given\n"
           "  POLYGEM_LOG=info     the same as --verbose\n"
           "  POLYGEM_FPS=1        show the frame-rate overlay\n"
           "  POLYGEM_DEV=1        the same as --dev\n";
}

// POLYGEM_VERSION has to be a string literal, because it is joined to its neighbours at compile
// time.
const char* VersionText() { return "polygem " POLYGEM_VERSION "\n"; }

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Moves `i` past the value so that the loop does not read it as an option. Whatever
        // follows is taken, dashes or not: `--script --dev` makes "--dev" the script's path.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                o.errors.push_back(std::string(arg) + " needs a value");
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--headless") o.headless = true;
        else if (arg == "--autoplay") o.autoplay = true;
        else if (arg == "--print-prefs") o.printPrefs = true;
        else if (arg == "--verbose") o.verbose = true;
        else if (arg == "--dev") o.dev = true;
        else if (arg == "--help" || arg == "-h") o.help = true;
        else if (arg == "--version") o.version = true;
        else if (arg == "--data-dir") { if (value(v)) o.dataDir = v; }
        else if (arg == "--assets") { if (value(v)) o.assetsDir = v; }
        else if (arg == "--script") { if (value(v)) o.script = v; }
        else if (arg == "--scene") { if (value(v)) o.scene = v; }
        else if (arg == "--screenshot") { if (value(v)) o.screenshot = v; }
        else if (arg == "--seed") {
            // Read into a local, so that o.seed stays empty on bad input; Game seeds the random
            // source only when it holds a value.
            std::uint64_t seed = 0;
            if (value(v)) {
                if (ParseNumber(v, seed)) o.seed = seed;
                else o.errors.push_back("--seed wants a whole number, not '" + std::string(v) + "'");
            }
        } else if (arg == "--seconds") {
            // A missing value was already reported by value(), and the && prevents a second
            // message. Negative input is refused because below zero means no time limit.
            if (value(v) && (!ParseNumber(v, o.seconds) || o.seconds < 0))
                o.errors.push_back("--seconds wants a number of seconds, not '" + std::string(v) + "'");
        } else if (arg == "--mode") {
            if (value(v) && !ParseNumber(v, o.mode)) o.errors.push_back("--mode wants 8, 9, 10 or 11");
        } else if (arg == "--size") {
            if (value(v)) {
                const size_t x = v.find('x');
                // For 720x1280, x is 3, so "720" gives the width and "1280" the height. The npos
                // test comes first because npos + 1 would wrap to 0.
                if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), o.width) ||
                    !ParseNumber(v.substr(x + 1), o.height) || o.width < 90 || o.height < 160)
                    o.errors.push_back("--size wants WxH, for example 720x1280");
            }
        } else {
            o.errors.push_back("unknown argument '" + std::string(arg) + "'");
        }
    }
    return o;
}
