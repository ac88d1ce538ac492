/*
 * Turns picture files into RGBA bitmaps and writes pixel buffers out as PNG files. Loading takes
 * the file's bytes through a decoded surface and one fixed pixel format to tightly packed rows; a
 * failure at any of the first three steps is logged and gives nullptr. Both save functions share
 * one helper, differing only in pixel size and format.
 */
#include "platform/sdl/SdlImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/render/Backend.h"
#include "platform/share/ScreenCapture.h"

namespace SdlImage {
namespace {
/// Largest picture file read.
constexpr std::size_t MAX_IMAGE_BYTES = std::size_t{64} << 20;
}  // namespace

std::shared_ptr<Bitmap> Load(const std::string& path) {
    // Read whole through the checked path (a regular file of bounded size), then decoded.
    std::string why;
    const std::optional<std::string> bytes = Files::ReadAll(path, MAX_IMAGE_BYTES, &why);
    if (!bytes) {
        Log::Error("Image " + path + " " + why);
        return nullptr;
    }
    // The stream borrows `bytes`, which must outlive the decoding; the 1 has SDL_image close the
    // stream, even on failure.
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    if (!loaded) {
        Log::Error("Image " + path + " could not be read: " + IMG_GetError());
        return nullptr;
    }
    // Decoded files may be paletted or lack alpha; on a little-endian machine this format lies in
    // memory as R, G, B, A.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        Log::Error("Image " + path + " could not be converted: " + SDL_GetError());
        return nullptr;
    }
    std::vector<std::uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied by row because a surface's pitch may exceed width × 4, while the bitmap's rows have
    // no gaps.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * rgba->w * 4], static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    auto bitmap = std::make_shared<Bitmap>(rgba->w, rgba->h, std::move(pixels), path);
    SDL_FreeSurface(rgba);
    return bitmap;
}

}  // namespace SdlImage

namespace {
/// Writes rows of `bytesPerPixel`-byte pixels in `format` as a PNG file.
bool SavePixelsPng(const std::string& path, const std::vector<std::uint8_t>& pixels, int width, int height,
                   int bytesPerPixel, Uint32 format) {
    // SDL cannot check the buffer's length, so a short one is refused here, unlogged: 3 × 2 RGB
    // pixels need 18 bytes.
    if (width <= 0 || height <= 0 ||
        pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytesPerPixel))
        return false;
    // The surface uses the caller's pixels without copying, so freeing it later leaves them
    // intact.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.data()), width, height,
                                                              bytesPerPixel * 8, width * bytesPerPixel, format);
    if (!surface) {
        Log::Error(std::string("PNG surface failed: ") + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) Log::Error("Writing " + path + " failed: " + IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}
}  // namespace

bool SavePng(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height) {
    return SavePixelsPng(path, rgba, width, height, 4, SDL_PIXELFORMAT_ABGR8888);
}

bool SavePngRgb(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height) {
    return SavePixelsPng(path, rgb, width, height, 3, SDL_PIXELFORMAT_RGB24);
}
