#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Bitmap.h"

/// Horizontal and vertical placement of text in its box or around its anchor point.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

/// A rasterised text line block, cached by the backend.
struct TextImage {
    const Bitmap* bitmap = nullptr;  ///< White text with alpha; tint it when drawing. Valid for this frame.
    int width = 0, height = 0;       ///< Pixels.
};

/// The drawing device of a backend: the SDL window's renderer or an offscreen software one.
/// Coordinates are output pixels, y down from the top-left.
class Graphics {
public:
    virtual ~Graphics() = default;
    /// Output size in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void Clear(Color color) = 0;
    /// Draws the bitmap region `uv` (0..1, y down) onto the quad with corners in order
    /// top-left, top-right, bottom-right, bottom-left, tinted (alpha multiplies).
    virtual void DrawQuad(const Bitmap& bitmap, const Vec2 corners[4], Rect uv, Color tint) = 0;
    /// Makes the device's copy of a bitmap now, ahead of its first draw (a texture, after which
    /// a file's bitmap frees its pixels). Devices without copies do nothing.
    virtual void Prepare(const Bitmap& bitmap) { (void)bitmap; }
    /// Restricts drawing to a pixel rectangle; nullopt removes the restriction.
    virtual void SetClip(std::optional<Rect> clip) = 0;
    /// Rasterises UTF-8 text (line breaks honoured) at a pixel size.
    virtual TextImage RenderText(const std::string& text, int pixelSize, bool bold) = 0;
    /// Draws the immediate-mode overlay (frame-rate window) for this frame.
    virtual void DrawOverlay() = 0;
    /// Reads the drawn frame as RGBA rows top to bottom.
    virtual bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;
    /// Shows the frame (window backends); a no-op offscreen.
    virtual void Present() = 0;
    /// Called once per drawn frame, after Present; drops stale cached text.
    virtual void EndFrame() = 0;
};
