/*
 * Passes drawing on to a real SdlGraphics over an offscreen surface and takes notes on the way.
 * RenderText ties a bitmap's id to its string, and DrawQuad uses that tie to file the quad's
 * bounds under the string. Clear starts the notes afresh, so they are to be read after a frame is
 * drawn and before the next Clear.
 */
#include "support/DrawRecorder.h"

#include <algorithm>

#include "platform/render/Bitmap.h"
#include "platform/sdl/SdlGraphics.h"
#include "support/TestGame.h"

DrawRecorder::DrawRecorder(int w, int h)
    : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888)),
      renderer(SDL_CreateSoftwareRenderer(surface)),
      inner(std::make_unique<SdlGraphics>(renderer, AssetsDir() + "/Fonts")) {}

DrawRecorder::~DrawRecorder() {
    // The graphics object goes first because it was built on the renderer, which in turn draws
    // into the surface.
    inner.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

int DrawRecorder::Width() const { return inner->Width(); }
int DrawRecorder::Height() const { return inner->Height(); }
void DrawRecorder::Clear(Color c) {
    // A new frame begins.
    quads.clear();
    // `texts` is kept, so a text image rendered once is still recognised when later frames draw it
    // again.
    drawn.clear();
    inner->Clear(c);
}

void DrawRecorder::DrawQuad(const Bitmap& b, const Vec2 corners[4], Rect uv, Color tint) {
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (int k = 1; k < 4; ++k) {
        x0 = std::min(x0, corners[k].x), x1 = std::max(x1, corners[k].x);
        y0 = std::min(y0, corners[k].y), y1 = std::max(y1, corners[k].y);
    }
    const Rect bounds{x0, y0, x1 - x0, y1 - y0};
    quads.push_back({b.id, bounds});
    if (auto it = texts.find(b.id); it != texts.end()) drawn[it->second] = bounds;
    inner->DrawQuad(b, corners, uv, tint);
}

void DrawRecorder::SetClip(std::optional<Rect> clip) { inner->SetClip(clip); }

TextImage DrawRecorder::RenderText(const std::string& text, int pixelSize, bool bold) {
    const TextImage img = inner->RenderText(text, pixelSize, bold);
    if (img.bitmap) texts[img.bitmap->id] = text;
    return img;
}

bool DrawRecorder::ReadPixels(std::vector<std::uint8_t>& rgba, int& w, int& h) { return inner->ReadPixels(rgba, w, h); }
void DrawRecorder::EndFrame() { inner->EndFrame(); }
