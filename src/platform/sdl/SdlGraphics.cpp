#include "platform/sdl/SdlGraphics.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/render/Downscale.h"
#include "platform/render/Overlay.h"
#include "platform/sdl/TextComposer.h"

namespace {
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
/// Opens a font file only when it is a regular file: a FIFO would block the opener.
TTF_Font* OpenFontFile(const std::string& path, int pixelSize) {
    return Files::Exists(path) ? TTF_OpenFont(path.c_str(), pixelSize) : nullptr;
}
}  // namespace

SdlGraphics::SdlGraphics(SDL_Renderer* renderer, std::string fontFolder) : sdlRenderer(renderer), fonts(std::move(fontFolder)) {
    if (!TTF_WasInit() && TTF_Init() != 0) Log::Error(std::string("TTF_Init failed: ") + TTF_GetError());
    SDL_SetRenderDrawBlendMode(sdlRenderer, SDL_BLENDMODE_BLEND);
    // The software renderer of a window draws into the window's own surface, which keeps its
    // pixels between frames, so a frame can redraw just what changed and show just that.
    SDL_RendererInfo info;
    partialRedraw = SDL_GetRendererInfo(sdlRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
                    SDL_RenderGetWindow(sdlRenderer) != nullptr;
    // Pictures in the window's own channel order blend onto it without a conversion per copy.
    if (partialRedraw)
        if (SDL_Surface* screen = SDL_GetWindowSurface(SDL_RenderGetWindow(sdlRenderer)))
            if (screen->format->format == SDL_PIXELFORMAT_RGB888 || screen->format->format == SDL_PIXELFORMAT_ARGB8888)
                textureFormat = SDL_PIXELFORMAT_ARGB8888;
}

SdlGraphics::~SdlGraphics() {
    for (SDL_Texture* tex : retired) SDL_DestroyTexture(tex);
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

bool SdlGraphics::Command::operator==(const Command& o) const {
    if (kind != o.kind || bitmapId != o.bitmapId) return false;
    for (int k = 0; k < 4; ++k)
        if (corners[k].x != o.corners[k].x || corners[k].y != o.corners[k].y) return false;
    return rect.x == o.rect.x && rect.y == o.rect.y && rect.width == o.rect.width && rect.height == o.rect.height &&
           color.r == o.color.r && color.g == o.color.g && color.b == o.color.b && color.a == o.color.a;
}

void SdlGraphics::Clear(Color c) {
    // A frame begins with its clear: what was recorded before it is covered anyway.
    pending.clear();
    pendingDrawn = false;
    if (clip)
        pending.push_back({Command::CLIP, 0, nullptr, {}, *clip, {}});
    else
        pending.push_back({Command::NO_CLIP, 0, nullptr, {}, {}, {}});
    pending.push_back({Command::CLEAR, 0, nullptr, {}, {}, c});
}

void SdlGraphics::Execute(const Command& c) {
    switch (c.kind) {
        case Command::CLEAR:
            SDL_SetRenderDrawColor(sdlRenderer, Byte(c.color.r), Byte(c.color.g), Byte(c.color.b), Byte(c.color.a));
            if (damage) {
                // A clear ignores the clip: only the damaged pixels are set, as the clear would.
                SDL_SetRenderDrawBlendMode(sdlRenderer, SDL_BLENDMODE_NONE);
                SDL_RenderSetClipRect(sdlRenderer, &*damage);
                SDL_RenderFillRect(sdlRenderer, &*damage);
                SDL_SetRenderDrawBlendMode(sdlRenderer, SDL_BLENDMODE_BLEND);
            } else {
                SDL_RenderClear(sdlRenderer);
            }
            break;
        case Command::CLIP: {
            const Rect& r = c.rect;
            const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
            const int x1 = static_cast<int>(std::ceil(r.x + r.width)), y1 = static_cast<int>(std::ceil(r.y + r.height));
            SDL_Rect pixels{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
            if (damage) {
                SDL_Rect both{};
                if (!SDL_IntersectRect(&pixels, &*damage, &both)) both = {damage->x, damage->y, 0, 0};
                pixels = both;
            }
            if (pixels.w > 0 && pixels.h > 0) {
                SDL_RenderSetClipRect(sdlRenderer, &pixels);
            } else {
                // Nothing of the damage is inside the clip: a one-pixel clip off the screen.
                const SDL_Rect none{-2, -2, 1, 1};
                SDL_RenderSetClipRect(sdlRenderer, &none);
            }
            break;
        }
        case Command::NO_CLIP: SDL_RenderSetClipRect(sdlRenderer, damage ? &*damage : nullptr); break;
        case Command::QUAD:
            if (damage && !Touches(c, *damage)) break;
            DrawTexture(c.texture, c.corners, c.rect, c.color);
            break;
    }
}

SDL_Rect SdlGraphics::Bounds(const Command& c, int width, int height) {
    float x0 = c.corners[0].x, y0 = c.corners[0].y, x1 = x0, y1 = y0;
    for (const Vec2& p : c.corners) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // Every pixel whose centre the quad may cover, however its edges are rounded.
    const int left = std::max(0, static_cast<int>(std::floor(x0))), top = std::max(0, static_cast<int>(std::floor(y0)));
    const int right = std::min(width, static_cast<int>(std::ceil(x1))), bottom = std::min(height, static_cast<int>(std::ceil(y1)));
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

bool SdlGraphics::Resampled(const Command& c) {
    const Vec2* p = c.corners;
    if (p[0].y != p[1].y || p[2].y != p[3].y || p[0].x != p[3].x || p[1].x != p[2].x) return true;
    int tw = 0, th = 0;
    if (!c.texture || SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, &th) != 0) return true;
    return std::abs(std::abs(p[1].x - p[0].x) - std::abs(c.rect.width) * tw) > 0.01f ||
           std::abs(std::abs(p[3].y - p[0].y) - std::abs(c.rect.height) * th) > 0.01f;
}

bool SdlGraphics::Touches(const Command& c, const SDL_Rect& area) {
    const SDL_Rect b = Bounds(c, 1 << 20, 1 << 20);
    return SDL_HasIntersection(&b, &area);
}

void SdlGraphics::Flush() {
    if (pendingDrawn) return;
    for (const Command& c : pending) Execute(c);
    pendingDrawn = true;
}

SDL_Texture* SdlGraphics::TextureFor(const Bitmap& bitmap, Vec2 shownScale) {
    if (auto it = textures.find(bitmap.id); it != textures.end()) {
        const auto made = madeScales.find(bitmap.id);
        if (!it->second || made == madeScales.end() ||
            (shownScale.x <= made->second.x * REMAKE_AFTER && shownScale.y <= made->second.y * REMAKE_AFTER))
            return it->second;
        // Shown larger than it was made (the window grew, a picture scales up): made again from
        // the file. This frame's calls may still name the old texture, so it goes at its end.
        retired.push_back(it->second);
        textures.erase(it);
        shownScale = {std::max(shownScale.x * REMAKE_HEADROOM, made->second.x), std::max(shownScale.y * REMAKE_HEADROOM, made->second.y)};
        madeScales.erase(made);
        mustPresent = true;
    }
    if (!bitmap.EnsurePixels() || bitmap.pixels.size() != static_cast<size_t>(bitmap.width) * bitmap.height * 4 ||
        bitmap.width <= 0) {
        textures[bitmap.id] = nullptr;
        return nullptr;
    }
    // A file's picture is kept at the size it is shown at, not bigger (art is made at twice the
    // design size, and windows are smaller still), along each axis; pictures made in code keep
    // theirs.
    const bool shrink = downscaleFloor > 0 && bitmap.FromFile();
    const float sx = shrink ? std::clamp(std::max(shownScale.x, downscaleFloor), 0.0f, 1.0f) : 1.0f;
    const float sy = shrink ? std::clamp(std::max(shownScale.y, downscaleFloor), 0.0f, 1.0f) : 1.0f;
    const int tw = std::max(1, static_cast<int>(std::ceil(bitmap.width * sx - 0.01f)));
    const int th = std::max(1, static_cast<int>(std::ceil(bitmap.height * sy - 0.01f)));
    SDL_Texture* tex = SDL_CreateTexture(sdlRenderer, textureFormat, SDL_TEXTUREACCESS_STATIC, tw, th);
    if (!tex) {
        Log::Error(std::string("Texture for ") + bitmap.source + " failed: " + SDL_GetError());
        textures[bitmap.id] = nullptr;
        return nullptr;
    }
    std::vector<std::uint8_t> small;
    if (tw != bitmap.width || th != bitmap.height) {
        small = Downscale(bitmap.pixels, bitmap.width, bitmap.height, tw, th);
        madeScales[bitmap.id] = {static_cast<float>(tw) / static_cast<float>(bitmap.width),
                                 static_cast<float>(th) / static_cast<float>(bitmap.height)};
    }
    if (textureFormat != SDL_PIXELFORMAT_ABGR8888) {
        if (small.empty()) small = bitmap.pixels;
        SDL_ConvertPixels(tw, th, SDL_PIXELFORMAT_ABGR8888, small.data(), tw * 4, textureFormat, small.data(), tw * 4);
    }
    const std::vector<std::uint8_t>& made = small.empty() ? bitmap.pixels : small;
    SDL_UpdateTexture(tex, nullptr, made.data(), tw * 4);
    // A picture without a transparent pixel (a backdrop) is copied, not blended, when drawn
    // opaque: the same pixels for a fraction of the work.
    bool solid = true;
    for (std::size_t i = 3; i < made.size() && solid; i += 4) solid = made[i] == 255;
    if (solid) opaque.insert(tex);
    else opaque.erase(tex);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    textures[bitmap.id] = tex;
    bitmap.ReleasePixels();  // the texture holds them now
    return tex;
}

std::pair<int, int> SdlGraphics::TextureSize(const Bitmap& bitmap) const {
    int w = 0, h = 0;
    if (auto it = textures.find(bitmap.id); it != textures.end() && it->second) SDL_QueryTexture(it->second, nullptr, nullptr, &w, &h);
    return {w, h};
}

void SdlGraphics::Prepare(const Bitmap& bitmap) {
    const float floor = downscaleFloor > 0 ? downscaleFloor : 1.0f;
    TextureFor(bitmap, {floor, floor});
}

std::optional<SdlGraphics::CopyPlace> SdlGraphics::PlaceCopy(const Vec2 corners[4], Rect uv, int tw, int th) {
    // Only a rectangle with edges exactly along the axes (mirrored or not) is a plain copy; a
    // rotated or skewed quad, even by a hair, needs geometry to look as it did.
    if (corners[0].y != corners[1].y || corners[2].y != corners[3].y || corners[0].x != corners[3].x || corners[1].x != corners[2].x)
        return std::nullopt;
    CopyPlace place;
    if ((corners[1].x < corners[0].x) != (uv.width < 0)) place.flip |= SDL_FLIP_HORIZONTAL;
    if ((corners[3].y < corners[0].y) != (uv.height < 0)) place.flip |= SDL_FLIP_VERTICAL;
    // Texels on whole numbers; the destination as given, so the renderer places edges as it
    // places a triangle's.
    const float u0 = std::min(uv.x, uv.x + uv.width) * tw, u1 = std::max(uv.x, uv.x + uv.width) * tw;
    const float v0 = std::min(uv.y, uv.y + uv.height) * th, v1 = std::max(uv.y, uv.y + uv.height) * th;
    place.src = {static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)),
                 static_cast<int>(std::lround(u1) - std::lround(u0)), static_cast<int>(std::lround(v1) - std::lround(v0))};
    const float x0 = std::min(corners[0].x, corners[1].x), x1 = std::max(corners[0].x, corners[1].x);
    const float y0 = std::min(corners[0].y, corners[3].y), y1 = std::max(corners[0].y, corners[3].y);
    place.dst = {x0, y0, x1 - x0, y1 - y0};
    return place;
}

bool SdlGraphics::CopyRect(SDL_Texture* tex, const Vec2 corners[4], Rect uv, SDL_Color col) {
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return false;
    const std::optional<CopyPlace> place = PlaceCopy(corners, uv, tw, th);
    if (!place) return false;
    const SDL_Rect& src = place->src;
    const SDL_FRect& dst = place->dst;
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return true;  // covers no pixel
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    if (place->flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(sdlRenderer, tex, &src, &dst);
    else
        SDL_RenderCopyExF(sdlRenderer, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(place->flip));
    return true;
}

bool SdlGraphics::LooksSame(const Command& a, const Command& b) {
    if (a.kind != Command::QUAD || b.kind != Command::QUAD || a.bitmapId != b.bitmapId || a.texture != b.texture) return false;
    int tw = 0, th = 0;
    if (!a.texture || SDL_QueryTexture(a.texture, nullptr, nullptr, &tw, &th) != 0) return false;
    const std::optional<CopyPlace> pa = PlaceCopy(a.corners, a.rect, tw, th), pb = PlaceCopy(b.corners, b.rect, tw, th);
    // Mirrored copies take another path through the renderer: only upright ones are compared.
    if (!pa || !pb || pa->flip != SDL_FLIP_NONE || pb->flip != SDL_FLIP_NONE) return false;
    if (!SDL_RectEquals(&pa->src, &pb->src)) return false;
    // The software renderer copies to whole pixels, its rectangle's corner and size cut to
    // integers: a copy moved or grown within the same whole pixels sets the same pixels.
    auto whole = [](const SDL_FRect& r) { return SDL_Rect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)}; };
    const SDL_Rect wa = whole(pa->dst), wb = whole(pb->dst);
    if (!SDL_RectEquals(&wa, &wb)) return false;
    const Uint8 ta[4] = {Byte(a.color.r), Byte(a.color.g), Byte(a.color.b), Byte(a.color.a)};
    const Uint8 tb[4] = {Byte(b.color.r), Byte(b.color.g), Byte(b.color.b), Byte(b.color.a)};
    for (int k = 0; k < 4; ++k)
        if (std::abs(ta[k] - tb[k]) > TINT_SLACK) return false;
    // Fully opaque or not decides whether an opaque picture is blended.
    return (ta[3] == 255) == (tb[3] == 255);
}

void SdlGraphics::DrawQuad(const Bitmap& bitmap, const Vec2 corners[4], Rect uv, Color tint) {
    // Pixels per texel of the bitmap this quad is shown at, along each of its edges.
    const float texelsX = std::abs(uv.width) * bitmap.width, texelsY = std::abs(uv.height) * bitmap.height;
    const float shownX = std::hypot(corners[1].x - corners[0].x, corners[1].y - corners[0].y);
    const float shownY = std::hypot(corners[3].x - corners[0].x, corners[3].y - corners[0].y);
    const Vec2 shown{texelsX > 0 ? shownX / texelsX : 0.0f, texelsY > 0 ? shownY / texelsY : 0.0f};
    SDL_Texture* tex = TextureFor(bitmap, downscaleFloor > 0 ? shown : Vec2{1, 1});
    if (!tex) return;
    pending.push_back({Command::QUAD, bitmap.id, tex, {corners[0], corners[1], corners[2], corners[3]}, uv, tint});
    pendingDrawn = false;
}

void SdlGraphics::DrawTexture(SDL_Texture* tex, const Vec2 corners[4], Rect uv, Color tint) {
    const SDL_Color col{Byte(tint.r), Byte(tint.g), Byte(tint.b), Byte(tint.a)};
    if (!opaque.empty() && opaque.count(tex))
        SDL_SetTextureBlendMode(tex, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (CopyRect(tex, corners, uv, col)) return;
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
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

void SdlGraphics::SetClip(std::optional<Rect> area) {
    clip = area;
    if (area)
        pending.push_back({Command::CLIP, 0, nullptr, {}, *area, {}});
    else
        pending.push_back({Command::NO_CLIP, 0, nullptr, {}, {}, {}});
    pendingDrawn = false;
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
    TTF_Font* font = OpenFontFile(bold ? heavy : regular, pixelSize);
    if (!font) font = OpenFontFile(heavy, pixelSize);
    if (!font) font = OpenFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", pixelSize);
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

void SdlGraphics::DrawOverlay() {
    // The overlay draws through this device like everything else, so it is recorded with the
    // frame and redrawn only where it changes.
    Overlay::Render(*this);
}

bool SdlGraphics::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    width = Width();
    height = Height();
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    Flush();
    mustPresent = true;  // the renderer holds this frame now, whatever the screen shows
    SDL_RenderSetClipRect(sdlRenderer, nullptr);
    if (SDL_RenderReadPixels(sdlRenderer, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), width * 4) != 0) {
        Log::Error(std::string("Reading pixels failed: ") + SDL_GetError());
        return false;
    }
    return true;
}

void SdlGraphics::Present() {
    // A frame that draws exactly what the screen shows is neither drawn nor presented, and on a
    // window the software renderer draws into, only the part that changed is drawn again: a
    // twinkling star costs its few pixels, not the window's. The change is drawn in its frame.
    std::optional<std::vector<SDL_Rect>> areas;
    if (!mustPresent && !pendingDrawn && partialRedraw) {
        // A quad that would set the pixels it set on screen (a star bobbing by a fraction of a
        // pixel, a glow a shade brighter) is kept as it is shown; its change is drawn once it
        // adds up to a pixel or to more than TINT_SLACK. Drifting ornaments then redraw a few
        // times a second instead of every frame.
        if (pending.size() == shown.size())
            for (std::size_t i = 0; i < pending.size(); ++i)
                if (!(pending[i] == shown[i]) && LooksSame(pending[i], shown[i])) pending[i] = shown[i];
        // When all that changed only drifts (ornaments bobbing, swaying, fading by fractions of
        // a pixel and of a shade each frame), the drift is shown every DRIFT_FRAMES frames, all
        // of it at once; anything that moves further is shown in its own frame.
        if (++framesSinceShown < DRIFT_FRAMES && OnlyDrifts()) {
            pending.clear();
            pendingDrawn = false;
            return;
        }
        areas = Damage();
    }
    framesSinceShown = 0;
    if (!areas) {
        Flush();
        SDL_RenderPresent(sdlRenderer);
        ++presented;
    } else if (!areas->empty()) {
        for (const SDL_Rect& area : *areas) {
            damage = area;
            for (const Command& c : pending) Execute(c);
        }
        damage.reset();
        SDL_RenderSetClipRect(sdlRenderer, nullptr);
        SDL_RenderFlush(sdlRenderer);
        SDL_UpdateWindowSurfaceRects(SDL_RenderGetWindow(sdlRenderer), areas->data(), static_cast<int>(areas->size()));
        ++presented;
    }
    shown.swap(pending);
    pending.clear();
    pendingDrawn = false;
    mustPresent = false;
}

bool SdlGraphics::OnlyDrifts() const {
    if (pending.size() != shown.size()) return false;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const Command& a = pending[i];
        const Command& b = shown[i];
        if (a == b) continue;
        if (a.kind != Command::QUAD || b.kind != Command::QUAD || a.bitmapId != b.bitmapId || a.texture != b.texture ||
            a.rect.x != b.rect.x || a.rect.y != b.rect.y || a.rect.width != b.rect.width || a.rect.height != b.rect.height)
            return false;
        for (int k = 0; k < 4; ++k)
            if (std::abs(a.corners[k].x - b.corners[k].x) > DRIFT_PIXELS || std::abs(a.corners[k].y - b.corners[k].y) > DRIFT_PIXELS)
                return false;
        const float tint[4][2] = {{a.color.r, b.color.r}, {a.color.g, b.color.g}, {a.color.b, b.color.b}, {a.color.a, b.color.a}};
        for (const auto& t : tint)
            if (std::abs(Byte(t[0]) - Byte(t[1])) > DRIFT_SHADES) return false;
    }
    return true;
}

std::optional<std::vector<SDL_Rect>> SdlGraphics::Damage() const {
    // The same calls in the same order, differing in places: the pixels those calls cover now
    // and covered before. Anything else (calls added, removed, reordered, a clip or the clear
    // changed) is drawn whole.
    if (pending.size() != shown.size()) return std::nullopt;
    const int w = Width(), h = Height();
    std::vector<SDL_Rect> boxes;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (pending[i] == shown[i]) continue;
        if (pending[i].kind != Command::QUAD || shown[i].kind != Command::QUAD) return std::nullopt;
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (const Command* c : {&pending[i], &shown[i]})
            for (const Vec2& p : c->corners) {
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
        // A pixel beyond the corners on every side, for the edges' rounding and filtering.
        const int left = std::max(0, static_cast<int>(std::floor(x0)) - 1), top = std::max(0, static_cast<int>(std::floor(y0)) - 1);
        const int right = std::min(w, static_cast<int>(std::ceil(x1)) + 1), bottom = std::min(h, static_cast<int>(std::ceil(y1)) + 1);
        if (right > left && bottom > top) boxes.push_back({left, top, right - left, bottom - top});
    }
    // Boxes that overlap or nearly touch become one; then the pair that wastes least is joined
    // until few are left, since each box is a pass over the frame's calls.
    auto area = [](const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; };
    auto join = [](const SDL_Rect& a, const SDL_Rect& b) {
        SDL_Rect u;
        SDL_UnionRect(&a, &b, &u);
        return u;
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size() && !merged; ++j) {
                const SDL_Rect u = join(boxes[i], boxes[j]);
                const bool few = boxes.size() > MAX_DAMAGE_BOXES;
                if (few || area(u) <= area(boxes[i]) + area(boxes[j]) + 64) {
                    if (few) {  // the cheapest pair overall
                        long best = -1;
                        std::size_t bi = 0, bj = 1;
                        for (std::size_t p = 0; p < boxes.size(); ++p)
                            for (std::size_t q = p + 1; q < boxes.size(); ++q) {
                                const long waste = area(join(boxes[p], boxes[q])) - area(boxes[p]) - area(boxes[q]);
                                if (best < 0 || waste < best) best = waste, bi = p, bj = q;
                            }
                        i = bi, j = bj;
                    }
                    boxes[i] = join(boxes[i], boxes[j]);
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
    }
    // A scaled or turned picture drawn in part is sampled a little differently from the whole
    // (the cut falls between source texels), so a box takes in each such picture it touches;
    // only screen-sized ones (backdrops, where the difference is a shade) stay cut. Once: taking
    // in what those pictures touch in turn would spread over the board.
    for (SDL_Rect& box : boxes) {
        const SDL_Rect changed = box;
        for (const Command& c : pending) {
            if (c.kind != Command::QUAD || !Touches(c, changed) || !Resampled(c)) continue;
            const SDL_Rect whole = Bounds(c, w, h);
            if (area(whole) * 4 <= static_cast<long>(w) * h) box = join(box, whole);
        }
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size();) {
            if (SDL_HasIntersection(&boxes[i], &boxes[j])) {
                boxes[i] = join(boxes[i], boxes[j]);
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                j = i + 1;
            } else {
                ++j;
            }
        }
    long total = 0;
    for (const SDL_Rect& b : boxes) total += area(b);
    // Most of the window changed: one whole frame is cheaper than many clipped copies.
    if (total * 2 > static_cast<long>(w) * h) return std::nullopt;
    return boxes;
}

void SdlGraphics::EndFrame() {
    ++frame;
    for (SDL_Texture* tex : retired) {
        opaque.erase(tex);
        SDL_DestroyTexture(tex);
    }
    retired.clear();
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
