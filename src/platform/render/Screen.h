#pragma once

/// The output's pixel size, as the backend reports it each frame.
namespace Screen {
int width();
int height();
/// Set by the backend when the window or offscreen surface changes size.
void SetSize(int width, int height);
}  // namespace Screen
