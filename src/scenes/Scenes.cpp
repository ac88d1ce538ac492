#include "scenes/Scenes.h"

#include "board/Data.h"
#include "platform/core/Log.h"

namespace Scenes {
void RegisterStart();
void RegisterMenu();
void RegisterGamePlay();

void RegisterAll() {
    RegisterStart();
    RegisterMenu();
    RegisterGamePlay();
}

std::string Boot(int mode) {
    // Without a mode the app opens as on a phone: the start scene, which picks the mode itself.
    if (mode == -1) return SceneNames::START;
    Data::InitStatic();
    // The run opens the play scene directly, so the tutorial counts as done for this run.
    Data::countHelp = 4;
    if (mode != 8 && mode != 9 && mode != 10 && mode != 11) {
        Log::Warning("Unknown mode " + std::to_string(mode) + "; playing the classic 10\xC3\x97" "10 mode");
        mode = 10;
    }
    Data::idTypeGame = mode;
    Data::Init();
    return SceneNames::GAME_PLAY;
}
}  // namespace Scenes
