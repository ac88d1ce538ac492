#include "platform/sdl/SdlGraphics.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/Log.h"
#include "platform/render/Overlay.h"
#include "platform/sdl/TextComposer.h"

namespace {
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

SdlGraphics::SdlGraphics(SDL_Renderer* renderer, std::string fontFolder) : sdlRenderer(renderer), fonts(std::move(fontFolder)) {
    if (!TTF_WasInit() && TTF_Init() != 0) Log::Error(std::string("TTF_Init failed: ") + TTF_GetError());
    SDL_SetRenderDrawBlendMode(sdlRenderer, SDL_BLENDMODE_BLEND);
}

SdlGraphics::~SdlGraphics() {
    for (auto& [id, tex] : textures) SDL_DestroyTexture(tex);
    for (auto& [key, t] : textCache) SDL_DestroyTexture(t.texture);
    composer.reset();
    for (auto& [key, open] : fontCache)
        if (open.font) TTF_CloseFont(open.font);
}

int SdlGraphics::Width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer, &w, &h);
    return w;
}

int SdlGraphics::Height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer, &w, &h);
    return h;
}

void SdlGraphics::Clear(Color c) {
    SDL_SetRenderDrawColor(sdlRenderer, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderClear(sdlRenderer);
}

SDL_Texture* SdlGraphics::TextureFor(const Bitmap& bitmap) {
    if (auto it = textures.find(bitmap.id); it != textures.end()) return it->second;
    if (!bitmap.EnsurePixels() || bitmap.pixels.size() != static_cast<size_t>(bitmap.width) * bitmap.height * 4 ||
        bitmap.width <= 0) {
        textures[bitmap.id] = nullptr;
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, bitmap.width, bitmap.height);
    if (!tex) {
        Log::Error(std::string("Texture for ") + bitmap.source + " failed: " + SDL_GetError());
        textures[bitmap.id] = nullptr;
        return nullptr;
    }
    SDL_UpdateTexture(tex, nullptr, bitmap.pixels.data(), bitmap.width * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    textures[bitmap.id] = tex;
    bitmap.ReleasePixels();  // the texture holds them now
    return tex;
}

void SdlGraphics::Prepare(const Bitmap& bitmap) { TextureFor(bitmap); }

void SdlGraphics::DrawQuad(const Bitmap& bitmap, const Vec2 corners[4], Rect uv, Color tint) {
    SDL_Texture* tex = TextureFor(bitmap);
    if (!tex) return;
    const SDL_Color col{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
    const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.width, v1 = uv.y + uv.height;
    const SDL_Vertex v[4] = {
        {{corners[0].x, corners[0].y}, col, {u0, v0}},
        {{corners[1].x, corners[1].y}, col, {u1, v0}},
        {{corners[2].x, corners[2].y}, col, {u1, v1}},
        {{corners[3].x, corners[3].y}, col, {u0, v1}},
    };
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdlRenderer, tex, v, 4, indices, 6);
}

void SdlGraphics::SetClip(std::optional<Rect> clip) {
    if (!clip) {
        SDL_RenderSetClipRect(sdlRenderer, nullptr);
        return;
    }
    const int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
    const int x1 = static_cast<int>(std::ceil(clip->x + clip->width)), y1 = static_cast<int>(std::ceil(clip->y + clip->height));
    const SDL_Rect r{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    SDL_RenderSetClipRect(sdlRenderer, &r);
}

TTF_Font* SdlGraphics::Font(int pixelSize, bool bold) {
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = fontCache.find(key); it != fontCache.end()) {
        it->second.lastUsed = ++fontUses;
        return it->second.font;
    }
    if (fontCache.size() >= MAX_FONTS) {
        // Text already made keeps its texture; only new text at that size opens it again.
        auto oldest = std::min_element(fontCache.begin(), fontCache.end(),
                                       [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
        if (oldest->second.font) TTF_CloseFont(oldest->second.font);
        fontCache.erase(oldest);
    }
    const std::string regular = fonts + "/DejaVuSans.ttf", heavy = fonts + "/DejaVuSans-Bold.ttf";
    TTF_Font* font = TTF_OpenFont((bold ? heavy : regular).c_str(), pixelSize);
    if (!font) font = TTF_OpenFont(heavy.c_str(), pixelSize);
    if (!font) font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", pixelSize);
    if (!font) Log::Error("No font in " + fonts + ": " + TTF_GetError());
    fontCache[key] = OpenFont{font, ++fontUses};
    return font;
}

TextImage SdlGraphics::RenderText(const std::string& text, int pixelSize, bool bold) {
    auto key = std::make_tuple(text, pixelSize, bold);
    if (auto it = textCache.find(key); it != textCache.end()) {
        it->second.lastUsed = frame;
        return {it->second.bitmap.get(), it->second.bitmap->width, it->second.bitmap->height};
    }
    TTF_Font* font = Font(pixelSize, bold);
    if (!font) return {};
    // Any script, from system fonts where ours has no glyph; every text of more than one line a
    // centred block (a dialog's body), each line under the middle of the one above.
    if (!composer) composer = std::make_unique<TextComposer>();
    SDL_Surface* surface = composer->Render(text, font, pixelSize, bold);
    if (!surface) return {};
    SDL_Texture* tex = SDL_CreateTextureFromSurface(sdlRenderer, surface);
    CachedText entry;
    entry.bitmap = std::make_shared<Bitmap>(surface->w, surface->h, std::vector<std::uint8_t>{}, "text");
    SDL_FreeSurface(surface);
    if (!tex) return {};
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    entry.texture = tex;
    entry.lastUsed = frame;
    textures[entry.bitmap->id] = tex;
    const TextImage image{entry.bitmap.get(), entry.bitmap->width, entry.bitmap->height};
    textCache.emplace(std::move(key), std::move(entry));
    return image;
}

void SdlGraphics::DrawOverlay() { Overlay::Render(*this); }

bool SdlGraphics::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    width = Width();
    height = Height();
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    SDL_RenderSetClipRect(sdlRenderer, nullptr);
    if (SDL_RenderReadPixels(sdlRenderer, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), width * 4) != 0) {
        Log::Error(std::string("Reading pixels failed: ") + SDL_GetError());
        return false;
    }
    return true;
}

void SdlGraphics::Present() { SDL_RenderPresent(sdlRenderer); }

void SdlGraphics::EndFrame() {
    ++frame;
    // Text not drawn for two seconds is dropped, so changing numbers do not pile up textures.
    for (auto it = textCache.begin(); it != textCache.end();) {
        if (frame - it->second.lastUsed > 120) {
            droppedTextBytes += static_cast<std::size_t>(it->second.bitmap->width) * it->second.bitmap->height * 4;
            textures.erase(it->second.bitmap->id);
            SDL_DestroyTexture(it->second.texture);
            it = textCache.erase(it);
        } else {
            ++it;
        }
    }
#if defined(__GLIBC__)
    // Text comes and goes by the megabyte: a label growing in is new text at every frame of its
    // animation, a count-up at every number. Dropped two seconds later, in the middle of the
    // heap, its pages stayed resident (the best-score screen left +8 MB); hand them back.
    if (droppedTextBytes >= TRIM_AFTER_BYTES) {
        malloc_trim(0);  // ~1 ms
        droppedTextBytes = 0;
    }
#endif
}
