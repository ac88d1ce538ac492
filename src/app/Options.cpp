#include "app/Options.h"

#include <cstdlib>
#include <string_view>

#include "platform/core/Numbers.h"

namespace {
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    const std::optional<T> number = Numbers::Parse<T>(text);
    if (number) out = *number;
    return number.has_value();
}
}  // namespace

const char* UsageText() {
    return "usage: polygem [--headless] [--data-dir DIR] [--seed N] [--script FILE] [--seconds S]\n"
           "               [--screenshot FILE.png] [--autoplay] [--mode 8|9|10|11] [--print-prefs]\n"
           "               [--assets DIR] [--size WxH] [--scene NAME] [--verbose]\n"
           "               [--dev]\n";
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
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
        else if (arg == "--data-dir") { if (value(v)) o.dataDir = v; }
        else if (arg == "--assets") { if (value(v)) o.assetsDir = v; }
        else if (arg == "--script") { if (value(v)) o.script = v; }
        else if (arg == "--scene") { if (value(v)) o.scene = v; }
        else if (arg == "--screenshot") { if (value(v)) o.screenshot = v; }
        else if (arg == "--seed") {
            std::uint64_t seed = 0;
            if (value(v)) {
                if (ParseNumber(v, seed)) o.seed = seed;
                else o.errors.push_back("--seed wants a whole number, not '" + std::string(v) + "'");
            }
        } else if (arg == "--seconds") {
            if (value(v) && (!ParseNumber(v, o.seconds) || o.seconds < 0))
                o.errors.push_back("--seconds wants a number of seconds, not '" + std::string(v) + "'");
        } else if (arg == "--mode") {
            if (value(v) && !ParseNumber(v, o.mode)) o.errors.push_back("--mode wants 8, 9, 10 or 11");
        } else if (arg == "--size") {
            if (value(v)) {
                const size_t x = v.find('x');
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
