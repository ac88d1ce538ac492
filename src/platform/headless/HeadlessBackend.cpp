/*
 * Turns stop signals into a quit event and draws frames in memory on request. The signal handler
 * only stores the signal number; PumpEvents later picks it up, clears it and does the logging
 * outside the handler. Capture builds its surface, software renderer and graphics on first use and
 * keeps them for later captures.
 */
#include "platform/headless/HeadlessBackend.h"

#include <SDL.h>

#include <csignal>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/DrawPass.h"
#include "platform/render/Overlay.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlImage.h"

namespace {

/// The last stop signal received and not yet reported; 0 when none.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) { stopSignal = signal; }

}  // namespace

HeadlessBackend::HeadlessBackend(int w, int h, const std::string& fontFolder) : width(w), height(h), fonts(fontFolder) {
    Screen::SetSize(width, height);
    Sprites::SetLoader(&SdlImage::Load);
    // Cleared before the handlers go in, so a signal left over from an earlier backend does not
    // end this run.
    stopSignal = 0;
    previousTerm = std::signal(SIGTERM, OnStopSignal);
    previousInt = std::signal(SIGINT, OnStopSignal);
}

BackendEvents HeadlessBackend::PumpEvents() {
    BackendEvents events;
    if (const int signal = stopSignal) {
        stopSignal = 0;
        Log::Info(std::string("Stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
        events.quit = true;
    }
    return events;
}

HeadlessBackend::~HeadlessBackend() {
    // SIG_ERR means installing our handler failed and is no handler to put back, so the default
    // action is set instead.
    std::signal(SIGTERM, previousTerm == SIG_ERR ? SIG_DFL : previousTerm);
    std::signal(SIGINT, previousInt == SIG_ERR ? SIG_DFL : previousInt);
    Overlay::Shutdown();
    // Reverse order of creation: graphics was built on the renderer, and the renderer draws into
    // the surface.
    graphics.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
}

bool HeadlessBackend::Capture(std::vector<std::uint8_t>& rgba, int& w, int& h) {
    if (!graphics) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ABGR8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer) {
            Log::Error(std::string("Software renderer failed: ") + SDL_GetError());
            return false;
        }
        graphics = std::make_unique<SdlGraphics>(renderer, fonts);
    }
    DrawPass::DrawFrame(*graphics);
    const bool ok = graphics->ReadPixels(rgba, w, h);
    graphics->EndFrame();
    Screen::SetSize(width, height);
    return ok;
}

double HeadlessBackend::Now() const { return Time::realtimeSinceStartup(); }
