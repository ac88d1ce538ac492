#include "platform/sdl/SoftwareGl.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <string>

bool SoftwareGl::Only(SDL_Window* window) {
    const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (forced && *forced && std::string(forced) != "0" && std::string(forced) != "false") return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return false;
    Display* display = info.info.x11.display;
    int opcode = 0, event = 0, error = 0;
    for (const char* direct : {"DRI3", "DRI2", "NV-GLX"})
        if (XQueryExtension(display, direct, &opcode, &event, &error)) return false;
    return true;
#else
    (void)window;
    return false;
#endif
}
