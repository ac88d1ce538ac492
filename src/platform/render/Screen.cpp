/*
 * Keeps the output's pixel size, raising any width or height below 1 to 1.
 */
#include "platform/render/Screen.h"

namespace Screen {
namespace {
int w = 720, h = 1280;
}
int width() { return w; }
int height() { return h; }
void SetSize(int width_, int height_) {
    w = width_ > 0 ? width_ : 1;
    h = height_ > 0 ? height_ : 1;
}
}  // namespace Screen
