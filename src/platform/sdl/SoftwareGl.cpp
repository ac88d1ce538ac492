#include "platform/sdl/SoftwareGl.h"

#include <SDL.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

#include <cstdlib>
#include <cstring>
#include <string>

bool SoftwareGl::Only() {
    const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (forced && *forced && std::string(forced) != "0" && std::string(forced) != "false") return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    // SDL's video driver is up, but no window is open yet: the display is asked on a connection
    // of our own, the one SDL's X11 driver opens too (DISPLAY).
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    bool direct = false;
    int opcode = 0, event = 0, error = 0;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"})
        direct = direct || XQueryExtension(display, extension, &opcode, &event, &error);
    XCloseDisplay(display);
    return !direct;
#else
    return false;
#endif
}
