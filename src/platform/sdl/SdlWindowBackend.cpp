#include "platform/sdl/SdlWindowBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/DrawPass.h"
#include "platform/render/Overlay.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlImage.h"
#include "platform/sdl/SoftwareGl.h"
#include "platform/sdl/WindowPlace.h"

namespace {
KeyCode KeyOf(SDL_Keycode key) {
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) return KeyCode::Escape;
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) return KeyCode::Return;
    if (key == SDLK_BACKSPACE) return KeyCode::Backspace;
    if (key == SDLK_TAB) return KeyCode::Tab;
    if (key == SDLK_SPACE) return KeyCode::Space;
    if (key == SDLK_UP) return KeyCode::Up;
    if (key == SDLK_DOWN) return KeyCode::Down;
    if (key == SDLK_LEFT) return KeyCode::Left;
    if (key == SDLK_RIGHT) return KeyCode::Right;
    if (key == SDLK_1 || key == SDLK_KP_1) return KeyCode::Alpha1;
    if (key == SDLK_2 || key == SDLK_KP_2) return KeyCode::Alpha2;
    if (key == SDLK_3 || key == SDLK_KP_3) return KeyCode::Alpha3;
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    return KeyCode::None;
}

/// Half the design size: smaller, the header text and the pieces stop being readable.
constexpr int MIN_WIDTH = 360, MIN_HEIGHT = 640;

#ifndef __EMSCRIPTEN__
/// The usable area (less task bars) of every display, in screen pixels.
std::vector<WindowPlace::Rect> UsableAreas() {
    std::vector<WindowPlace::Rect> out;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0)
            out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}
#endif

/// Where the window opens and the smallest size it may take: the place the player left it at,
/// when that is still sound, else the first window's fit on the main display.
struct Placement {
    WindowPlace::Rect rect;
    bool centred = false;  ///< No display could be asked: a centred window of the given size.
    int minW = MIN_WIDTH, minH = MIN_HEIGHT;
};

/// A window manager may take the first position for its frame's corner, which puts the drawing
/// area a title bar lower (and each later start one more). Once the frame is known to SDL (within
/// a tenth of a second of the window showing), the drawing area is moved to its own position, the
/// one stored at the end.
void KeepDrawingAreaAt(SDL_Window* window, int x, int y) {
    int top = 0, left = 0, bottom = 0, right = 0, atX = x, atY = y;
    for (int tries = 0; tries < 10; ++tries) {
        SDL_PumpEvents();
        SDL_GetWindowPosition(window, &atX, &atY);
        const bool framed = SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && (top | left) != 0;
        if (framed || atX != x || atY != y) break;
        SDL_Delay(10);
    }
    if (atX != x || atY != y) SDL_SetWindowPosition(window, x, y);
}

Placement Place(int width, int height) {
    Placement p;
    p.rect = {0, 0, width, height};
#ifdef __EMSCRIPTEN__
    p.centred = true;  // the page's canvas: the browser decides
#else
    const std::vector<WindowPlace::Rect> areas = UsableAreas();
    if (areas.empty()) {
        Log::Warning(std::string("No display bounds (") + SDL_GetError() + "); the window opens centred");
        p.centred = true;
        return p;
    }
    p.rect = WindowPlace::FirstWindow(areas[0], height);
    // A screen too small for the minimum still gets a window that fits.
    p.minW = std::min(MIN_WIDTH, p.rect.w);
    p.minH = std::min(MIN_HEIGHT, p.rect.h);
    if (const std::optional<WindowPlace::Rect> stored = WindowPlace::Stored()) {
        std::string why;
        if (const auto sound = WindowPlace::Checked(*stored, areas, p.minW, p.minH, why))
            p.rect = *sound;
        else
            Log::Warning("Window: " + why + "; it opens as the first time");
    }
#endif
    return p;
}
}  // namespace

SdlWindowBackend::SdlWindowBackend(const std::string& title, int width, int height, const std::string& fontFolder) {
#if defined(__GLIBC__)
    // One malloc arena for every thread. With one per thread, each sprite decoder's bitmaps are
    // freed into its own arena once their textures are made, and stay resident there (~25 MB);
    // in one arena the textures and later bitmaps reuse them. Set before any thread starts.
    mallopt(M_ARENA_MAX, 1);
#endif
    // Mouse and real touch events both arrive; touch also sends mouse events marked as such.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("SDL video failed: ") + SDL_GetError());
        return;
    }
    // Where OpenGL could only be software (no GPU behind the display), SDL's own software
    // renderer draws the game as fast with a fraction of the memory and threads; it then presents
    // through the X server's shared memory, not a GL texture. SDL_RENDER_DRIVER still decides;
    // asked for "software", it is this renderer too, presenting the same way.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool software = driver ? std::strcmp(driver, "software") == 0 : SoftwareGl::Only();
    // A window for an OpenGL renderer is made for it: SDL would otherwise destroy and remake the
    // window when the renderer is created, and the player would see it open twice.
    const bool gl = !software && (!driver || std::strncmp(driver, "opengl", 6) == 0);
    const Placement place = Place(width, height);
    const int x = place.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : place.rect.x;
    const int y = place.centred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : place.rect.y;
    window = SDL_CreateWindow(title.c_str(), x, y, place.rect.w, place.rect.h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (gl ? SDL_WINDOW_OPENGL : 0));
    if (!window) {
        Log::Error(std::string("Window failed: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(window, place.minW, place.minH);
    if (!place.centred) KeepDrawingAreaAt(window, place.rect.x, place.rect.y);
    if (software) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) Log::Warning(std::string("Software renderer failed: ") + SDL_GetError());
    }
    if (renderer) {
        vsync = false;  // it does not wait for the display: WaitForNextFrame keeps the pace
    } else if ((renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC))) {
        vsync = true;
    } else {
        Log::Warning(std::string("Accelerated renderer failed, using software: ") + SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (!renderer) {
        Log::Error(std::string("Renderer failed: ") + SDL_GetError());
        return;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        // Only a GPU driver's present waits for the display. The software renderer (and any
        // driver not known here) may report vsync and still return at once, so the backend
        // keeps the pace itself there.
        static const char* const WAITING[] = {"opengl", "opengles2", "opengles", "direct3d", "direct3d11", "direct3d12", "metal"};
        bool known = false;
        for (const char* name : WAITING) known = known || std::strcmp(info.name, name) == 0;
        vsync = vsync && known && (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);
        Log::Info(std::string("Renderer: ") + info.name + (vsync ? " (vsync)" : " (own frame pacing)"));
    }
    graphics = std::make_unique<SdlGraphics>(renderer, fontFolder);
    Screen::SetSize(graphics->Width(), graphics->Height());
    // The window draws every frame, so every sprite is decoded ahead on worker threads; the PNG
    // loader is set up here first, on the main thread, since its first use is not thread-safe.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) Log::Warning(std::string("IMG_Init: ") + IMG_GetError());
    Sprites::SetLoader(&SdlImage::Load);
    Sprites::SetDecodeAhead(true);
    SDL_StartTextInput();
    Application::SetUrlOpener([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) Log::Warning(std::string("Opening a browser failed: ") + SDL_GetError());
    });
}

void SdlWindowBackend::SetIcon(const std::string& pngFile) {
    if (!window) return;
    SDL_Surface* icon = IMG_Load(pngFile.c_str());
    if (!icon) {
        Log::Warning("No window icon from " + pngFile + ": " + IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

SdlWindowBackend::~SdlWindowBackend() {
    if (frameTimes.Count() > 0) {
        Log::Info("Window frames: " + frameTimes.Summary() + ", " + std::to_string(graphics ? graphics->Presented() : 0) +
                  " presented");
        char line[160];
        std::snprintf(line, sizeof line, "Window frames before the present: work median %.1f ms, 99th percentile %.1f ms, longest %.1f ms",
                      beforePresent.PercentileMs(0.5), beforePresent.PercentileMs(0.99), beforePresent.MaxMs());
        Log::Info(line);
    }
#ifndef __EMSCRIPTEN__
    // The next start opens where the player left the window; a minimised, maximised or full-screen
    // window keeps the place stored before.
    const Uint32 states =
        SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (window && graphics && !minimized && (SDL_GetWindowFlags(window) & states) == 0) {
        WindowPlace::Rect r;
        SDL_GetWindowPosition(window, &r.x, &r.y);
        SDL_GetWindowSize(window, &r.w, &r.h);
        WindowPlace::Store(r);
    }
#endif
    Sprites::SetDecodeAhead(false);
    Application::SetUrlOpener(nullptr);
    Overlay::Shutdown();
    graphics.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

BackendEvents SdlWindowBackend::PumpEvents() {
    BackendEvents out;
    int winW = 1, winH = 1;
    SDL_GetWindowSize(window, &winW, &winH);
    const float sx = static_cast<float>(graphics->Width()) / static_cast<float>(winW > 0 ? winW : 1);
    const float sy = static_cast<float>(graphics->Height()) / static_cast<float>(winH > 0 ? winH : 1);
    auto setPaused = [&](bool p) {
        if (p == paused) return;
        paused = p;
        out.pauseChanged = true;
        out.paused = p;
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (TakeEvent(e, out)) continue;
        switch (e.type) {
            case SDL_QUIT: out.quit = true; break;
            case SDL_WINDOWEVENT:
                // An iconified X11 window may say only that it was unmapped (hidden).
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    minimized = true;
                    setPaused(true);
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) setPaused(true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) {
                    minimized = false;
                    setPaused(false);
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !minimized) setPaused(false);
                // The window's pixels may be gone: the next frame is shown even if unchanged.
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
                    e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                    graphics->Invalidate();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) Input::FeedPointerDown({e.button.x * sx, e.button.y * sy});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) Input::FeedPointerUp({e.button.x * sx, e.button.y * sy});
                break;
            case SDL_MOUSEMOTION: Input::FeedPointerMove({e.motion.x * sx, e.motion.y * sy}); break;
            case SDL_FINGERDOWN:
                Input::FeedFingerDown(static_cast<int>(e.tfinger.fingerId),
                                      {e.tfinger.x * graphics->Width(), e.tfinger.y * graphics->Height()});
                break;
            case SDL_FINGERMOTION:
                Input::FeedFingerMove(static_cast<int>(e.tfinger.fingerId),
                                      {e.tfinger.x * graphics->Width(), e.tfinger.y * graphics->Height()});
                break;
            case SDL_FINGERUP:
                Input::FeedFingerUp(static_cast<int>(e.tfinger.fingerId),
                                    {e.tfinger.x * graphics->Width(), e.tfinger.y * graphics->Height()});
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI))) {
                    // Paste: the clipboard arrives as typed text.
                    if (char* clip = SDL_GetClipboardText()) {
                        Input::FeedText(clip);
                        SDL_free(clip);
                    }
                    break;
                }
                // A held Backspace repeats, as in any text field, and a held arrow walks on;
                // other keys count once.
                if (KeyCode k = KeyOf(e.key.keysym.sym);
                    k != KeyCode::None && (!e.key.repeat || k == KeyCode::Backspace || (k >= KeyCode::Up && k <= KeyCode::Right)))
                    Input::FeedKeyDown(k);
                break;
            case SDL_TEXTINPUT: Input::FeedText(e.text.text); break;
            default: break;
        }
    }
    Screen::SetSize(graphics->Width(), graphics->Height());
    return out;
}

void SdlWindowBackend::PresentFrame() {
    if (minimized) return;
#ifndef __EMSCRIPTEN__
    // Pictures are made at the size the window shows them: design pixels on screen over the
    // art's two pixels per design pixel. Not in the browser: shrinking there runs as WebAssembly
    // on the page's only thread, and made the first frame ~0.2 s later.
    const float fit = std::min(graphics->Width() / 720.0f, graphics->Height() / 1280.0f);
    graphics->SetDownscale(std::clamp(fit / 2.0f, 0.05f, 1.0f));
#endif
    drawStartedAt = Now();
    Sprites::Pump(*graphics);
    spritesMadeAt = Now();
#if defined(__GLIBC__)
    // Start-up's decoded bitmaps are all textures now: give their freed pages back to the system.
    if (!trimmed && Sprites::Pending() == 0) trimmed = malloc_trim(0) >= 0;
#endif
    DrawPass::DrawFrame(*graphics);
    presentStartedAt = Now();
    graphics->Present();
    graphics->EndFrame();
}

bool SdlWindowBackend::Capture(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    DrawPass::DrawFrame(*graphics);
    return graphics->ReadPixels(rgba, width, height);
}

void SdlWindowBackend::WaitForNextFrame(double frameStart) {
    frameTimes.Add(Now() - frameStart);
    // The work before the present on its own: under vsync the present waits for the display.
    if (presentStartedAt >= frameStart) beforePresent.Add(presentStartedAt - frameStart);
    ++frameNumber;
    // A frame over its time says where the time went (the summary says only how many there were).
    const double took = Now() - frameStart;
    if (took > 1.0 / 60 && presentStartedAt >= frameStart && drawStartedAt >= frameStart && slowFramesLogged < SLOW_FRAMES_LOGGED) {
        ++slowFramesLogged;
        char line[200];
        std::snprintf(line, sizeof line, "Window frame %ld took %.1f ms: update %.1f, sprites made %.1f, drawing %.1f, present %.1f",
                      frameNumber, took * 1000, (drawStartedAt - frameStart) * 1000, (spritesMadeAt - drawStartedAt) * 1000,
                      (presentStartedAt - spritesMadeAt) * 1000, (Now() - presentStartedAt) * 1000);
        Log::Info(line);
    }
    const int fps = Time::targetFrameRate();
    if ((vsync && !minimized) || fps <= 0) return;
    // Frames start on a steady schedule, so the whole-millisecond sleeps average out to the
    // frame rate; after a stall longer than a frame the schedule starts again from now.
    const double period = 1.0 / fps;
    nextFrameAt = nextFrameAt > 0 && frameStart - nextFrameAt < period ? nextFrameAt + period : frameStart + period;
    const double remaining = nextFrameAt - Now();
    if (remaining > 0.0005) SDL_Delay(static_cast<Uint32>(remaining * 1000));
}

void SdlWindowBackend::WaitInBackground(double seconds) {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(seconds * 1000));
}

double SdlWindowBackend::Now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}
