#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>
#include <unordered_map>
#include <unordered_set>

#include <SDL_pixels.h>
#include <SDL_rect.h>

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
    /// The next Present shows its frame even if it draws what the last one drew (the window was
    /// uncovered or resized, a texture was remade).
    void Invalidate() { mustPresent = true; }
    /// Makes pictures from files at the size they are shown at, at least `floor` of their own
    /// (the size most are shown at in this window); 0 keeps every picture at its full size.
    void SetDownscale(float floor) { downscaleFloor = floor; }
    /// How much larger than its texture a picture may be shown before it is made again.
    static constexpr float REMAKE_AFTER = 1.1f;
    /// A picture made again is made this much larger than asked, so a growing one is remade once.
    static constexpr float REMAKE_HEADROOM = 1.25f;
    /// Width and height of the bitmap's texture now; 0 × 0 when it has none (diagnostics).
    std::pair<int, int> TextureSize(const Bitmap& bitmap) const;
    /// Frames presented so far; a frame that drew what the screen already showed is not.
    long Presented() const { return presented; }
    /// Fonts open at most: text whose size animates asks for a new pixel size nearly every frame,
    /// and each open size costs ~250 KB, so the least recently used size is closed beyond this.
    static constexpr std::size_t MAX_FONTS = 12;
    /// Font sizes open now (diagnostics).
    std::size_t OpenFonts() const { return fontCache.size(); }

private:
    /// The bitmap's texture, made (or made again, larger) for `shownScale` pixels per bitmap
    /// pixel across and down.
    SDL_Texture* TextureFor(const Bitmap& bitmap, Vec2 shownScale);
    /// Draws an axis-aligned quad as a plain copy with colour and alpha modulation; false when
    /// the quad is rotated or skewed (geometry draws it).
    bool CopyRect(SDL_Texture* tex, const Vec2 corners[4], Rect uv, SDL_Color col);
    /// Where a plain copy takes its texels from and puts them, for a texture `tw` × `th`.
    struct CopyPlace {
        SDL_Rect src{};
        SDL_FRect dst{};
        int flip = 0;  ///< SDL_RendererFlip bits.
    };
    /// The copy that draws an axis-aligned quad; nullopt when it is rotated or skewed.
    static std::optional<CopyPlace> PlaceCopy(const Vec2 corners[4], Rect uv, int tw, int th);
    void DrawTexture(SDL_Texture* tex, const Vec2 corners[4], Rect uv, Color tint);

    /// One drawing call of a frame. Drawing is recorded and carried out at the present (or when
    /// the pixels are read), so a frame equal to the one on screen can be left out.
    struct Command {
        enum Kind { CLEAR, CLIP, NO_CLIP, QUAD } kind;
        std::uint64_t bitmapId;  ///< QUAD: compared instead of the texture, whose address can be reused.
        SDL_Texture* texture;    ///< QUAD: valid until the frame is presented.
        Vec2 corners[4];         ///< QUAD: pixels.
        Rect rect;               ///< QUAD: uv; CLIP: pixels.
        Color color;             ///< QUAD: tint; CLEAR: colour.
        bool operator==(const Command& other) const;
    };
    void Execute(const Command& command);
    /// Draws this frame's recorded calls onto the renderer, once.
    void Flush();
    /// The pixels to draw again to turn the shown frame into this one, as a few rectangles:
    /// nullopt for all of them, none when nothing changed.
    std::optional<std::vector<SDL_Rect>> Damage() const;
    /// Rectangles redrawn at most in one frame.
    static constexpr std::size_t MAX_DAMAGE_BOXES = 6;
    /// Whether two quads draw the same pixels on the software renderer, their tints within
    /// TINT_SLACK of a byte each (a pixel then differs by at most that much from the exact one).
    static bool LooksSame(const Command& a, const Command& b);
    static constexpr int TINT_SLACK = 2;
    /// Whether every quad that changed since the shown frame is within DRIFT_PIXELS of its
    /// place there, corner by corner, and DRIFT_SHADES of its tint, byte by byte.
    bool OnlyDrifts() const;
    /// A frame that only drifts from the shown one is shown after this many frames.
    static constexpr int DRIFT_FRAMES = 3;
    static constexpr float DRIFT_PIXELS = 1.0f;
    static constexpr int DRIFT_SHADES = 6;
    int framesSinceShown = 0;  ///< Frames since the last one shown (partial redraw only).
    /// Whether a quad may cover a pixel of `area`.
    static bool Touches(const Command& command, const SDL_Rect& area);
    /// The pixels a quad may cover, within the output.
    static SDL_Rect Bounds(const Command& command, int width, int height);
    /// Whether a quad is scaled or turned (its texels do not land one to one on pixels).
    static bool Resampled(const Command& command);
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
    std::vector<Command> pending;  ///< This frame's drawing, in order.
    std::vector<Command> shown;    ///< The drawing of the frame on screen.
    bool pendingDrawn = false;     ///< `pending` has been drawn onto the renderer.
    bool mustPresent = true;
    std::optional<Rect> clip;      ///< The clip in force at the end of the recorded calls.
    long presented = 0;
    float downscaleFloor = 0;
    std::uint32_t textureFormat = SDL_PIXELFORMAT_ABGR8888;  ///< Of the textures made from bitmaps.
    std::unordered_map<std::uint64_t, Vec2> madeScales;  ///< Textures made smaller than their bitmap: their scale.
    std::unordered_set<SDL_Texture*> opaque;  ///< Textures of pictures with no transparent pixel.
    std::vector<SDL_Texture*> retired;  ///< Textures replaced this frame, destroyed at its end.
    bool partialRedraw = false;      ///< Frames may redraw and show only what changed.
    std::optional<SDL_Rect> damage;  ///< While redrawing part of a frame: that part, pixels.
    /// Lays text out in the fonts that have its characters; made on first use.
    std::unique_ptr<TextComposer> composer;
};
