#include "platform/render/Bitmap.h"

#include <atomic>

namespace {
std::atomic<std::uint64_t> nextBitmapId{1};
}

Bitmap::Bitmap(int w, int h, std::vector<std::uint8_t> rgba, std::string from)
    : width(w), height(h), pixels(std::move(rgba)), source(std::move(from)), id(nextBitmapId++) {}

std::shared_ptr<Bitmap> Bitmap::White() {
    static const auto white = std::make_shared<Bitmap>(1, 1, std::vector<std::uint8_t>{255, 255, 255, 255}, "white");
    return white;
}
