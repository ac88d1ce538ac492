#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ImageDecode;

/// Pixels in memory: RGBA, 8 bits a channel, straight alpha, rows top to bottom.
/// Shared by sprites; the graphics backend makes a texture of it on first draw.
/// A bitmap of an image file knows its size at once and gets its pixels from a decode that
/// runs ahead (or when first needed); once a texture holds them they are released.
struct Bitmap {
    Bitmap(int w, int h, std::vector<std::uint8_t> rgba, std::string source = {});
    /// A bitmap of the image file `path` whose header gave its size; `ahead`: decode it now on
    /// the decoder's threads, else only when its pixels are first needed.
    static std::shared_ptr<Bitmap> FromFile(int w, int h, const std::string& path, bool ahead);

    const int width;   ///< Pixels.
    const int height;  ///< Pixels.
    /// width × height × 4 bytes. For a file's bitmap, empty until EnsurePixels and after
    /// ReleasePixels; other bitmaps always hold theirs.
    mutable std::vector<std::uint8_t> pixels;
    const std::string source;  ///< Where it came from, for logs.
    const std::uint64_t id;    ///< Unique per bitmap; keys the backend's texture cache.

    /// Makes sure `pixels` holds the picture: takes a finished decode, waits for one in flight,
    /// or decodes here. False (logged once) when the file cannot be decoded.
    bool EnsurePixels() const;
    /// Whether EnsurePixels would return without decoding or waiting.
    bool PixelsReady() const;
    /// Frees the pixels of a file's bitmap (a texture holds them now); a later EnsurePixels
    /// decodes the file again. Bitmaps made from memory keep theirs.
    void ReleasePixels() const;

    /// Whether the pixels come from an image file (and can be decoded from it again).
    bool FromFile() const { return fromFile; }

    /// A 1 × 1 opaque white bitmap, for tinted fills.
    static std::shared_ptr<Bitmap> White();

private:
    mutable std::shared_ptr<ImageDecode> decode;  ///< The decode to take pixels from; null once taken.
    bool fromFile = false;
    mutable bool failed = false;
};
