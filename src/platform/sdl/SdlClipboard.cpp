/*
 * Puts text on the system clipboard through SDL, logging a warning and returning false when SDL
 * refuses.
 */
#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/io/Clipboard.h"

namespace Clipboard {
bool SetText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    Log::Warning(std::string("The clipboard could not be set: ") + SDL_GetError());
    return false;
}
}  // namespace Clipboard
