#pragma once
#include "platform/render/Graphics.h"

/// Draws one frame: the background canvases, the world through the main camera (back to front,
/// masks applied), the canvases over it, then the overlay. Does not present.
namespace DrawPass {
void DrawFrame(Graphics& graphics);
}
