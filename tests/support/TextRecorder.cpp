/*
 * Wraps an SdlGraphics that draws on an offscreen surface and notes where each text lands.
 * RenderText files the string under its bitmap's id and DrawQuad looks that id up, so a text has
 * to be rendered through this object before its drawing is recorded. The other calls here go
 * straight to the inner graphics.
 */
#include "support/TextRecorder.h"

#include "platform/render/Bitmap.h"
#include "platform/sdl/SdlGraphics.h"
#include "support/TestGame.h"

TextRecorder::TextRecorder(int w, int h)
    : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888)),
      renderer(SDL_CreateSoftwareRenderer(surface)),
      inner(std::make_unique<SdlGraphics>(renderer, AssetsDir() + "/Fonts")) {}

TextRecorder::~TextRecorder() {
    // The inner graphics uses the renderer and the renderer draws on the surface, so they go in
    // reverse order of creation.
    inner.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

int TextRecorder::Width() const { return inner->Width(); }
int TextRecorder::Height() const { return inner->Height(); }
void TextRecorder::Clear(Color c) { inner->Clear(c); }

void TextRecorder::DrawQuad(const Bitmap& b, const Vec2 corners[4], Rect uv, Color tint) {
    if (auto it = texts.find(b.id); it != texts.end())
        drawn[it->second] = {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
    inner->DrawQuad(b, corners, uv, tint);
}

void TextRecorder::SetClip(std::optional<Rect> clip) { inner->SetClip(clip); }

TextImage TextRecorder::RenderText(const std::string& text, int pixelSize, bool bold) {
    const TextImage img = inner->RenderText(text, pixelSize, bold);
    if (img.bitmap) texts[img.bitmap->id] = text;
    return img;
}

bool TextRecorder::ReadPixels(std::vector<std::uint8_t>& rgba, int& w, int& h) { return inner->ReadPixels(rgba, w, h); }
void TextRecorder::EndFrame() { inner->EndFrame(); }
