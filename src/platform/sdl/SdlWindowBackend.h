#pragma once
#include <memory>
#include <string>

#include "platform/render/Backend.h"
#include "platform/render/FrameTimes.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;
class SdlGraphics;

/// The desktop window: a resizable portrait window, its renderer, and OS input.
class SdlWindowBackend : public Backend {
public:
    /// Opens the window; check Ok() afterwards. `fontFolder` is passed to the graphics.
    SdlWindowBackend(const std::string& title, int width, int height, const std::string& fontFolder);
    ~SdlWindowBackend() override;
    bool Ok() const { return graphics != nullptr; }
    /// Sets the window's icon (title bar, task switcher) from a PNG; a warning when it cannot.
    void SetIcon(const std::string& pngFile);

    bool IsHeadless() const override { return false; }
    BackendEvents PumpEvents() override;
    void PresentFrame() override;
    bool Capture(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
    void WaitForNextFrame(double frameStartSeconds) override;
    /// Sleeps in SDL_WaitEventTimeout, so a window in the background wakes for its events only.
    void WaitInBackground(double seconds) override;
    double Now() const override;

protected:
    /// First look at each OS event; true when the event was taken and the default handling is
    /// skipped. The browser backend reads touch and page visibility its own way.
    virtual bool TakeEvent(const SDL_Event& event, BackendEvents& events) {
        (void)event;
        (void)events;
        return false;
    }

private:
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlGraphics> graphics;
    FrameTimes frameTimes;  ///< Logged when the window closes (--verbose).
    FrameTimes beforePresent;  ///< Each frame's work up to its present, logged with frameTimes.
    double presentStartedAt = -1;  ///< Now() as this frame's present began.
    /// Now() as this frame's drawing began (the update done) and as its sprites were made.
    double drawStartedAt = -1, spritesMadeAt = -1;
    long frameNumber = 0;
    /// Frames over a frame's time logged one by one with their phases, at most this many.
    static constexpr int SLOW_FRAMES_LOGGED = 40;
    int slowFramesLogged = 0;
    bool vsync = false;
    double nextFrameAt = 0;  ///< When the next frame starts, where the backend keeps the pace itself.
    bool paused = false;
    bool minimized = false;
    bool trimmed = false;  ///< The heap was trimmed once the sprites decoded ahead were textures.
};
