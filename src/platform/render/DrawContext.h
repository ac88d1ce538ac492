#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/render/Graphics.h"
#include "platform/render/Sprite.h"

/// What a drawable needs for one frame: the device and the mappings to screen pixels.
struct DrawContext {
    Graphics& graphics;
    Affine worldToScreen;            ///< World units to pixels (y down).
    Affine canvasToScreen;           ///< Canvas reference units to pixels (y down).
    float worldPixelsPerUnit = 100;  ///< Pixels per world unit.
    float canvasScale = 1;           ///< Pixels per canvas unit.
    std::vector<Rect> maskRects;     ///< Enabled sprite masks this frame, screen pixels.
};

namespace SpriteDraw {
/// Draws a sprite filling `localRect` (local units, y up) through `toScreen`. Sliced keeps the
/// sprite's borders at `borderScale` local units per sprite pixel and stretches the middle.
void Draw(Graphics& g, const Sprite& sprite, const Affine& toScreen, Rect localRect, Color tint, bool sliced,
          float borderScale, bool flipX = false, bool flipY = false);
/// Draws a tinted solid rectangle.
void Fill(Graphics& g, const Affine& toScreen, Rect localRect, Color tint);
/// Draws text anchored in `box` (local units, y up); `lineHeight` in local units, `pixelScale` =
/// pixels per local unit on screen (picks the raster size). With `shrinkToFit`, text wider than
/// the box is drawn smaller to fit its width.
void Text(Graphics& g, const std::string& text, const Affine& toScreen, Rect box, TextAnchor anchor, float lineHeight,
          float pixelScale, bool bold, Color tint, bool shrinkToFit = false);
/// Largest axis scale of an affine map (pixels per local unit).
float ScaleOf(const Affine& a);
}  // namespace SpriteDraw
