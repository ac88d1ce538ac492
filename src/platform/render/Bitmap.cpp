/*
 * Controls when an image's pixels are in memory. A file's bitmap starts empty with a decode
 * attached; EnsurePixels moves the decoded bytes in, ReleasePixels drops them, and the next
 * EnsurePixels starts a new decode from the stored path. A failure is remembered, so the file is
 * not tried again.
 */
#include "platform/render/Bitmap.h"

#include <atomic>

#include "platform/core/Log.h"
#include "platform/render/ImageDecode.h"

namespace {
// Atomic, so bitmaps made on different threads still get distinct ids.
std::atomic<std::uint64_t> nextBitmapId{1};
}

Bitmap::Bitmap(int w, int h, std::vector<std::uint8_t> rgba, std::string from)
    : width(w), height(h), pixels(std::move(rgba)), source(std::move(from)), id(nextBitmapId++) {}

std::shared_ptr<Bitmap> Bitmap::FromFile(int w, int h, const std::string& path, bool ahead) {
    auto bitmap = std::make_shared<Bitmap>(w, h, std::vector<std::uint8_t>{}, path);
    bitmap->fromFile = true;
    bitmap->decode = ImageDecode::Start(path, ahead);
    return bitmap;
}

bool Bitmap::EnsurePixels() const {
    if (!fromFile || !pixels.empty()) return !pixels.empty();
    if (failed) return false;
    if (!decode) decode = ImageDecode::Start(source, false);  // released earlier: decode again
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    const bool ok = decode->Take(rgba, w, h);
    decode.reset();
    // Width and height were fixed at construction, so a picture of another size is refused: its
    // bytes would not match them.
    if (!ok || w != width || h != height) {
        failed = true;
        Log::Error("Image " + source + (ok ? " changed size since it was listed" : " could not be decoded"));
        return false;
    }
    pixels = std::move(rgba);
    return true;
}

bool Bitmap::PixelsReady() const { return !pixels.empty() || failed || (decode && decode->IsDone()); }

void Bitmap::ReleasePixels() const {
    if (!fromFile) return;
    pixels.clear();
    // clear alone keeps the capacity; this asks for the memory back.
    pixels.shrink_to_fit();
}

std::shared_ptr<Bitmap> Bitmap::White() {
    static const auto white = std::make_shared<Bitmap>(1, 1, std::vector<std::uint8_t>{255, 255, 255, 255}, "white");
    return white;
}
