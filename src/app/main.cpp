// Polygem: command line, then the game loop.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Game.h"
#include "app/Options.h"
#include "platform/core/Log.h"
#include "platform/io/Paths.h"
#include "store/PlayerPrefsReport.h"

int main(int argc, char** argv) {
    Options options = ParseOptions(argc, argv);
    // A quiet console by default: warnings and errors only.
    const char* level = std::getenv("POLYGEM_LOG");
    // POLYGEM_LOG counts only when it is exactly "info"; an unset variable comes back null, so it
    // is tested before being made a string.
    if (options.verbose || (level && std::string(level) == "info")) Log::SetEchoLevel(Log::Level::Info);
    for (const std::string& e : options.errors) Log::Error(e);
    if (options.help || !options.errors.empty()) {
        // A request for help wins over bad options: the usage text then goes to stdout with exit
        // code 0, otherwise to stderr with 64.
        std::fputs(UsageText(), options.help ? stdout : stderr);
        return options.help ? 0 : 64;
    }
    if (options.version) {
        std::fputs(VersionText(), stdout);
        return 0;
    }
    if (options.printPrefs) {
        // Set before the report is built on the next line.
        if (!options.dataDir.empty()) Paths::SetPersistentDataPath(options.dataDir);
        std::puts(PlayerPrefsReport().c_str());
        return 0;
    }
    Game game(std::move(options));
    return game.Run();
}
