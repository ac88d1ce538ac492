#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Graphics.h"
#include "platform/render/Overlay.h"

class SdlGraphics;

/// Draws through the software renderer with the game's fonts and keeps what it was handed: the
/// bitmap of every quad in drawing order, and the screen rectangle of every text by its string,
/// of the last frame drawn.
class DrawRecorder final : public Graphics {
public:
    /// An offscreen output of w × h pixels.
    DrawRecorder(int w, int h);
    ~DrawRecorder() override;
    int Width() const override;
    int Height() const override;
    void Clear(Color c) override;
    void DrawQuad(const Bitmap& b, const Vec2 corners[4], Rect uv, Color tint) override;
    void SetClip(std::optional<Rect> clip) override;
    TextImage RenderText(const std::string& text, int pixelSize, bool bold) override;
    void DrawOverlay() override { Overlay::Render(*this); }
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& w, int& h) override;
    void Present() override {}
    void EndFrame() override;

    /// Screen rectangle of each text drawn, by its string (the last drawing of a string wins).
    std::map<std::string, Rect> drawn;
    /// Every quad: its bitmap and its screen bounds, first drawn first (behind the later ones).
    struct Quad {
        std::uint64_t bitmap;
        Rect bounds;
    };
    std::vector<Quad> quads;

private:
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::unique_ptr<SdlGraphics> inner;
    std::map<std::uint64_t, std::string> texts;
};

