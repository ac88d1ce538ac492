#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Graphics.h"

class SdlGraphics;

/// Draws through the software renderer with the game's fonts and keeps the screen rectangle of
/// every text it is handed, by the text's string.
class TextRecorder final : public Graphics {
public:
    /// An offscreen output of w × h pixels.
    TextRecorder(int w, int h);
    ~TextRecorder() override;
    int Width() const override;
    int Height() const override;
    void Clear(Color c) override;
    void DrawQuad(const Bitmap& b, const Vec2 corners[4], Rect uv, Color tint) override;
    void SetClip(std::optional<Rect> clip) override;
    TextImage RenderText(const std::string& text, int pixelSize, bool bold) override;
    void DrawOverlay() override {}
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& w, int& h) override;
    void Present() override {}
    void EndFrame() override;

    /// Screen rectangle of each text drawn, by its string (the last drawing of a string wins).
    std::map<std::string, Rect> drawn;

private:
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::unique_ptr<SdlGraphics> inner;
    std::map<std::uint64_t, std::string> texts;
};

