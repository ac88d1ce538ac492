#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/render/Graphics.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;
class TextComposer;

/// Graphics on an SDL_Renderer: the window's (accelerated) or a software one on a surface.
/// The same code draws both, so a headless screenshot matches the window.
class SdlGraphics final : public Graphics {
public:
    /// Does not own the renderer. `fontFolder` holds DejaVuSans-Bold.ttf and DejaVuSans.ttf.
    SdlGraphics(SDL_Renderer* renderer, std::string fontFolder);
    ~SdlGraphics() override;

    int Width() const override;
    int Height() const override;
    void Clear(Color color) override;
    void DrawQuad(const Bitmap& bitmap, const Vec2 corners[4], Rect uv, Color tint) override;
    void Prepare(const Bitmap& bitmap) override;
    void SetClip(std::optional<Rect> clip) override;
    TextImage RenderText(const std::string& text, int pixelSize, bool bold) override;
    void DrawOverlay() override;
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
    void Present() override;
    void EndFrame() override;

    SDL_Renderer* renderer() const { return sdlRenderer; }
    /// Fonts open at most: text whose size animates asks for a new pixel size nearly every frame,
    /// and each open size costs ~250 KB, so the least recently used size is closed beyond this.
    static constexpr std::size_t MAX_FONTS = 12;
    /// Font sizes open now (diagnostics).
    std::size_t OpenFonts() const { return fontCache.size(); }

private:
    SDL_Texture* TextureFor(const Bitmap& bitmap);
    TTF_Font* Font(int pixelSize, bool bold);

    struct OpenFont {
        TTF_Font* font = nullptr;  ///< Null when no font file could be opened at that size.
        long lastUsed = 0;         ///< `fontUses` at the last use.
    };
    struct CachedText {
        std::shared_ptr<Bitmap> bitmap;  ///< Size only; the pixels live in the texture.
        SDL_Texture* texture = nullptr;
        long lastUsed = 0;
    };
    SDL_Renderer* sdlRenderer;
    std::string fonts;
    std::unordered_map<std::uint64_t, SDL_Texture*> textures;  ///< By bitmap id.
    std::map<std::pair<int, bool>, OpenFont> fontCache;  ///< By pixel size and boldness.
    long fontUses = 0;
    std::map<std::tuple<std::string, int, bool>, CachedText> textCache;
    long frame = 0;
    /// Bytes of text textures dropped since the heap was last trimmed (about every 6 s in play).
    std::size_t droppedTextBytes = 0;
    static constexpr std::size_t TRIM_AFTER_BYTES = 8u << 20;
    bool overlayReady = false;
    /// Lays text out in the fonts that have its characters; made on first use.
    std::unique_ptr<TextComposer> composer;
};
