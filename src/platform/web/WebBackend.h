#pragma once
#include <functional>
#include <string>

#include "platform/sdl/SdlWindowBackend.h"

/// The browser: the SDL window is the page's canvas, the browser's animation frames run the
/// loop, one finger drives both the touch record and the UI pointer, and the page going to the
/// background pauses the game at once (the browser runs no frame while the page is hidden).
class WebBackend final : public SdlWindowBackend {
public:
    /// `onPause` runs as soon as the page is hidden (true) or shown again (false), outside the
    /// frame loop. The data folder must already be mounted on the page's persistent storage.
    WebBackend(const std::string& fontFolder, std::function<void(bool)> onPause);
    ~WebBackend() override;

    void WaitForNextFrame(double) override {}
    /// The browser runs no frames for a hidden page; a frame must never block it.
    void WaitInBackground(double) override {}
    void RunLoop(const std::function<bool()>& step) override;

protected:
    bool TakeEvent(const SDL_Event& event, BackendEvents& events) override;

private:
    /// Called by SDL as each event is queued, so visibility is seen while no frame runs.
    static int WatchEvent(void* self, SDL_Event* event);
    void SetPaused(bool paused);

    std::function<void(bool)> onPause;
    std::function<bool()> step;  ///< The loop's body, kept for the animation frames.
    bool paused = false;
    bool firstFrameShown = false;
    long long pointerFinger = -1;  ///< The finger that also drives the UI pointer; -1 when none.
};
