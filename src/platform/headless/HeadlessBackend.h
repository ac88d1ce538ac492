#pragma once
#include <memory>
#include <string>

#include "platform/render/Backend.h"

struct SDL_Surface;
struct SDL_Renderer;
class SdlGraphics;

/// No window: the game runs on the manual clock, and a frame is drawn by the software renderer
/// only when a capture is asked for. The picture is the one the window would show. SIGTERM and
/// SIGINT end the run in order, as the window's quit event does, while the backend lives.
class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(int width, int height, const std::string& fontFolder);
    ~HeadlessBackend() override;

    bool IsHeadless() const override { return true; }
    BackendEvents PumpEvents() override;
    void PresentFrame() override {}
    bool Capture(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
    void WaitForNextFrame(double) override {}
    double Now() const override;

private:
    int width, height;
    std::string fonts;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlGraphics> graphics;
    /// The signal handlers in place before this backend, restored when it goes.
    void (*previousTerm)(int) = nullptr;
    void (*previousInt)(int) = nullptr;
};
