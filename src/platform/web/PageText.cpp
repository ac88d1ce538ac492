#include "platform/web/PageText.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

#include <cstdlib>

// ---- The page side: a 2D canvas of its own draws the line, read back as straight RGBA. ----
// The game's font comes first, the browser's own for every character it lacks.
// clang-format off
EM_JS(unsigned char*, polygem_page_text, (const char* text, int pixelSize, int bold, int height, int ascent, int* width), {
    if (typeof document === 'undefined') return 0;
    const canvas = Module.polygemTextCanvas || (Module.polygemTextCanvas = document.createElement('canvas'));
    const ctx = canvas.getContext('2d', {willReadFrequently: true});
    if (!ctx) return 0;
    const s = UTF8ToString(text);
    const font = (bold ? 'bold ' : '') + pixelSize + 'px "DejaVu Sans", system-ui, sans-serif';
    ctx.font = font;
    const w = Math.max(1, Math.ceil(ctx.measureText(s).width) + 2);
    canvas.width = w;
    canvas.height = Math.max(1, height);
    ctx.font = font;  // a resized canvas forgets its state
    ctx.textBaseline = 'alphabetic';
    ctx.fillStyle = '#ffffff';
    ctx.clearRect(0, 0, w, height);
    ctx.fillText(s, 1, ascent);
    const pixels = ctx.getImageData(0, 0, w, height).data;
    const out = _malloc(pixels.length);
    HEAPU8.set(pixels, out);
    HEAP32[width >> 2] = w;
    return out;
});
// clang-format on

namespace PageText {

SDL_Surface* Line(const std::string& utf8, int pixelSize, bool bold, int height, int ascent) {
    int width = 0;
    unsigned char* rgba = polygem_page_text(utf8.c_str(), pixelSize, bold ? 1 : 0, height, ascent, &width);
    if (!rgba) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s) {
        SDL_LockSurface(s);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = rgba + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
                row[x] = (Uint32{p[3]} << 24) | (Uint32{p[0]} << 16) | (Uint32{p[1]} << 8) | Uint32{p[2]};
            }
        }
        SDL_UnlockSurface(s);
    }
    std::free(rgba);
    return s;
}

}  // namespace PageText
