#pragma once
// A graphics device that does on the CPU what a window's does on the main thread before the
// GPU takes over: it copies each bitmap into a texture store the first time it is prepared or
// drawn, and then frees the bitmap's pixels. Drawing itself is left to the GPU, so quads cost
// nothing here. Frames of the game "drawn" into it show any decoding on the main thread.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/NullGraphics.h"

class TextureSink final : public NullGraphics {
public:
    void DrawQuad(const Bitmap& bitmap, const Vec2[4], Rect, Color) override { Upload(bitmap); }
    void Prepare(const Bitmap& bitmap) override { Upload(bitmap); }

    /// Bytes copied into textures so far.
    std::size_t uploaded = 0;

private:
    void Upload(const Bitmap& bitmap);
    std::unordered_map<std::uint64_t, std::vector<std::uint8_t>> textures;
};
