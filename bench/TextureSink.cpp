/*
 * Keeps pixels by bitmap id; the entry precedes decoding, so failed bitmaps aren't retried.
 */
#include "TextureSink.h"

void TextureSink::Upload(const Bitmap& bitmap) {
    if (textures.count(bitmap.id)) return;
    std::vector<std::uint8_t>& texture = textures[bitmap.id];
    if (!bitmap.EnsurePixels()) return;
    texture = bitmap.pixels;
    uploaded += texture.size();
    bitmap.ReleasePixels();
}

