#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Graphics.h"

/// A graphics device that draws nothing: a 720 × 1280 output, no text, nothing to read back.
/// A base for devices that only watch what the draw pass hands them (benchmarks, tests).
class NullGraphics : public Graphics {
public:
    int Width() const override { return 720; }
    int Height() const override { return 1280; }
    void Clear(Color) override {}
    void DrawQuad(const Bitmap&, const Vec2[4], Rect, Color) override {}
    void SetClip(std::optional<Rect>) override {}
    TextImage RenderText(const std::string&, int, bool) override { return {}; }
    void DrawOverlay() override {}
    bool ReadPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }
    void Present() override {}
    void EndFrame() override {}
};
