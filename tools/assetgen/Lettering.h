#pragma once
// Display lettering: outlined, gradient-filled, bevelled text for banners and buttons.

#include <functional>
#include <string>

#include "Canvas.h"
#include "Text.h"

/// How a line of display text is dressed.
struct LetterStyle {
    Rgba fillTop = Hex(0xffffff);
    Rgba fillBottom = Hex(0xffd34d);
    Rgba outline = Hex(0x3a1a00);
    /// Outline thickness as a fraction of the text height.
    float outlineWidth = 0.085f;
    /// Drop shadow offset as a fraction of the text height.
    float shadowDrop = 0.05f;
};

/// The styled text on a canvas just large enough for it, set so that it fits within
/// maxWidth × maxHeight pixels (outline included). `visualCentreY` (if given) receives the
/// row halfway between the top of the letters and the baseline, the line to centre on.
/// A 1 × 1 empty canvas if the font is not loaded.
Canvas Lettering(const Font& font, const std::string& text, float maxWidth, float maxHeight, const LetterStyle& style,
                 float* visualCentreY = nullptr);

/// Draws `src` with its point (src width / 2, srcY) at (cx, cy), each column shifted down by bend(x) pixels (x in the
/// destination), so lettering follows an arched ribbon.
void DrawBent(Canvas& dst, const Canvas& src, float srcY, float cx, float cy, const std::function<float(float)>& bend);
