/*
 * Converts the installed reader's RGBA picture to RGB by dropping every fourth byte. The caller's
 * buffer and sizes are written only after the reader's result has passed the checks.
 */
#include "platform/share/ScreenCapture.h"

#include <utility>

#include "platform/core/Log.h"

namespace ScreenCapture {
namespace {
Reader reader;
}  // namespace

void SetReader(Reader r) { reader = std::move(r); }

bool ReadRgb(std::vector<std::uint8_t>& rgb, int& width, int& height) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    // A 2 × 1 picture must supply at least 8 bytes and yields 6. Widening before multiplying keeps
    // large sizes from overflowing int.
    if (!reader || !reader(rgba, w, h) || w <= 0 || h <= 0 ||
        rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        Log::Warning("Screen capture: the drawn screen could not be read");
        return false;
    }
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    rgb.resize(pixels * 3);
    for (size_t p = 0; p < pixels; ++p) {
        rgb[p * 3] = rgba[p * 4];
        rgb[p * 3 + 1] = rgba[p * 4 + 1];
        rgb[p * 3 + 2] = rgba[p * 4 + 2];
    }
    width = w;
    height = h;
    return true;
}
}  // namespace ScreenCapture
