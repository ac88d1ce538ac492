#include "platform/sdl/SdlWindowBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstring>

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
    // through the X server's shared memory, not a GL texture. SDL_RENDER_DRIVER still decides.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool software = !driver && SoftwareGl::Only();
    // A window for an OpenGL renderer is made for it: SDL would otherwise destroy and remake the
    // window when the renderer is created, and the player would see it open twice.
    const bool gl = !software && (!driver || std::strncmp(driver, "opengl", 6) == 0);
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (gl ? SDL_WINDOW_OPENGL : 0));
    if (!window) {
        Log::Error(std::string("Window failed: ") + SDL_GetError());
        return;
    }
    // Half the design size: smaller, the header text and the pieces stop being readable.
    SDL_SetWindowMinimumSize(window, 360, 640);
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
        vsync = vsync && (info.flags & SDL_RENDERER_PRESENTVSYNC);
        Log::Info(std::string("Renderer: ") + info.name + (vsync ? " (vsync)" : ""));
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

SdlWindowBackend::~SdlWindowBackend() {
    if (frameTimes.Count() > 0) Log::Info("Window frames: " + frameTimes.Summary());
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
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) { minimized = true; setPaused(true); }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) setPaused(true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) { minimized = false; setPaused(false); }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !minimized) setPaused(false);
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
    Sprites::Pump(*graphics);
#if defined(__GLIBC__)
    // Start-up's decoded bitmaps are all textures now: give their freed pages back to the system.
    if (!trimmed && Sprites::Pending() == 0) trimmed = malloc_trim(0) >= 0;
#endif
    DrawPass::DrawFrame(*graphics);
    graphics->Present();
    graphics->EndFrame();
}

bool SdlWindowBackend::Capture(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    DrawPass::DrawFrame(*graphics);
    return graphics->ReadPixels(rgba, width, height);
}

void SdlWindowBackend::WaitForNextFrame(double frameStart) {
    frameTimes.Add(Now() - frameStart);
    const int fps = Time::targetFrameRate();
    if ((vsync && !minimized) || fps <= 0) return;
    // Frames start on a steady schedule, so the whole-millisecond sleeps average out to the
    // frame rate; after a stall longer than a frame the schedule starts again from now.
    const double period = 1.0 / fps;
    nextFrameAt = nextFrameAt > 0 && frameStart - nextFrameAt < period ? nextFrameAt + period : frameStart + period;
    const double remaining = nextFrameAt - Now();
    if (remaining > 0.0005) SDL_Delay(static_cast<Uint32>(remaining * 1000));
}

double SdlWindowBackend::Now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}
