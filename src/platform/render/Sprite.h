#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Bitmap.h"

/// A picture to draw: a region of a bitmap, its pivot, scale and optional 9-slice borders.
struct Sprite {
    std::string name;                ///< Asset name (file stem).
    std::shared_ptr<Bitmap> bitmap;  ///< Pixels; shared.
    Rect rect;                       ///< Region of the bitmap in pixels, y down from the top-left.
    Vec2 pivot{0.5f, 0.5f};          ///< 0..1 from the bottom-left of the region.
    float pixelsPerUnit = 200;       ///< Bitmap pixels per world unit; the art is drawn at 2× design size.
    float borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;  ///< 9-slice borders, pixels.

    /// Size in world units (UI: reference units ÷ 100).
    Vec2 Size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    bool HasBorder() const { return borderLeft + borderRight + borderTop + borderBottom > 0; }
};

using SpritePtr = std::shared_ptr<const Sprite>;

class Graphics;

/// Sprites by name from the assets folder "Sprites/<name>.png" (or "<name>.jpg"), described by
/// "Sprites/sprites.txt".
namespace Sprites {
/// Decodes an image file to a bitmap; installed by the backend. Called from the decoder's
/// worker threads too, so it must be thread-safe.
using Loader = std::function<std::shared_ptr<Bitmap>(const std::string& path)>;
void SetLoader(Loader loader);
/// Whether LoadManifest starts decoding every listed sprite ahead of its first use (a backend
/// that draws every frame); otherwise a sprite's pixels are decoded when first drawn.
void SetDecodeAhead(bool ahead);
/// Reads the manifest of the sprite folder (names, pivots, borders). Missing folder: logged, no sprites.
void LoadManifest(const std::string& spritesFolder);
/// The sprite of this name. Its size comes from the file's header at once; its pixels from a
/// decode that runs ahead or on first draw. nullptr (logged once) when missing.
SpritePtr Get(const std::string& name);
/// Once a frame before drawing: hands sprites decoded ahead to the graphics device (which makes
/// their textures and frees the pixels), a few at a time so no frame takes them all.
void Pump(Graphics& graphics);
/// Sprites decoding ahead that the graphics device has not taken yet (diagnostics).
size_t Pending();
/// A sprite made in code from a bitmap (tests, generated pictures).
SpritePtr Make(std::string name, std::shared_ptr<Bitmap> bitmap, float pixelsPerUnit = 200);
/// Forgets every loaded sprite and the manifest.
void Clear();
}  // namespace Sprites
