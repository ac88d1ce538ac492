#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// Pixels in memory: RGBA, 8 bits a channel, straight alpha, rows top to bottom.
/// Shared by sprites; the graphics backend makes a texture of it on first draw.
struct Bitmap {
    Bitmap(int w, int h, std::vector<std::uint8_t> rgba, std::string source = {});
    const int width;                       ///< Pixels.
    const int height;                      ///< Pixels.
    const std::vector<std::uint8_t> pixels;  ///< width × height × 4 bytes.
    const std::string source;              ///< Where it came from, for logs.
    const std::uint64_t id;                ///< Unique per bitmap; keys the backend's texture cache.

    /// A 1 × 1 opaque white bitmap, for tinted fills.
    static std::shared_ptr<Bitmap> White();
};
