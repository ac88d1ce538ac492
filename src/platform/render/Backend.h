#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Graphics.h"

/// What the OS said since the last pump.
struct BackendEvents {
    bool quit = false;            ///< The window was closed.
    bool pauseChanged = false;    ///< The app went to (paused) or returned from the background.
    bool paused = false;
};

/// A place to run the game: a desktop window, or headless (no window, offscreen drawing on demand).
class Backend {
public:
    virtual ~Backend() = default;
    virtual bool IsHeadless() const = 0;
    /// Feeds pending OS input to Input and reports window events.
    virtual BackendEvents PumpEvents() = 0;
    /// Draws and shows a frame (a window backend every frame; headless does nothing).
    virtual void PresentFrame() = 0;
    /// Draws the current state and reads it as RGBA; false when nothing can be drawn.
    virtual bool Capture(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;
    /// Waits out the rest of the frame for the target frame rate (window backends without vsync).
    virtual void WaitForNextFrame(double frameStartSeconds) = 0;
    /// Idles while the app is in the background: returns when the OS has something to say, or
    /// after `seconds` at most. Headless and the browser return at once.
    virtual void WaitInBackground(double /*seconds*/) {}
    /// Seconds of a monotonic real clock (the frame loop's only clock).
    virtual double Now() const = 0;
    /// Calls `step` once a frame until it returns false. A browser calls it from its animation
    /// frames instead and this never returns, so `step` must own everything it needs.
    virtual void RunLoop(const std::function<bool()>& step) {
        while (step()) {
        }
    }
};

/// Writes RGBA rows as a PNG file; false (logged) on failure.
bool SavePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height);
