#pragma once
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/render/Graphics.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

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

private:
    SDL_Texture* TextureFor(const Bitmap& bitmap);
    TTF_Font* Font(int pixelSize, bool bold);

    struct CachedText {
        std::shared_ptr<Bitmap> bitmap;  ///< Size only; the pixels live in the texture.
        SDL_Texture* texture = nullptr;
        long lastUsed = 0;
    };
    SDL_Renderer* sdlRenderer;
    std::string fonts;
    std::unordered_map<std::uint64_t, SDL_Texture*> textures;  ///< By bitmap id.
    std::map<std::pair<int, bool>, TTF_Font*> fontCache;
    std::map<std::tuple<std::string, int, bool>, CachedText> textCache;
    long frame = 0;
    bool overlayReady = false;
};
