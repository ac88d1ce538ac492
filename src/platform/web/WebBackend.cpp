#include "platform/web/WebBackend.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

#include "platform/core/Application.h"
#include "platform/core/Haptics.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/web/ScreenKeyboard.h"
#include "platform/web/WebStorage.h"

WebBackend::WebBackend(const std::string& fontFolder, std::function<void(bool)> pauseHandler)
    : SdlWindowBackend("Polygem", 450, 800, fontFolder), onPause(std::move(pauseHandler)) {
    SDL_AddEventWatch(&WebBackend::WatchEvent, this);
    WebStorage::Start();
    // A page cannot end itself: the game's way out goes back in the browser's history instead.
    Application::SetLeaver([] {
        Log::Info("Leaving: the page goes back in the browser's history");
        EM_ASM({
            if (Module.polygemLeave) Module.polygemLeave();
        });
    });
    Haptics::SetMotor([](int milliseconds) {
        EM_ASM({
            if (Module.polygemVibrate) Module.polygemVibrate($0);
        }, milliseconds);
    });
}

WebBackend::~WebBackend() {
    SDL_DelEventWatch(&WebBackend::WatchEvent, this);
    WebStorage::Stop();
    Application::SetLeaver(nullptr);
    Haptics::SetMotor(nullptr);
}

void WebBackend::RunLoop(const std::function<bool()>& body) {
    step = body;
    // 0 frames a second: the browser's animation frame paces the loop. The last argument makes
    // this call leave main without returning, so main's objects stay alive for the frames.
    emscripten_set_main_loop_arg(
        [](void* self) {
            auto* backend = static_cast<WebBackend*>(self);
            if (!backend->step()) {
                Log::Info("The game loop has ended");
                emscripten_cancel_main_loop();
                return;
            }
            ScreenKeyboard::Follow();
            if (!backend->firstFrameShown) {
                backend->firstFrameShown = true;
                // The page takes its loading screen away and notes the time.
                EM_ASM({
                    if (Module.onFirstFrame) Module.onFirstFrame();
                });
            }
        },
        this, 0, 1);
}

void WebBackend::SetPaused(bool hidden) {
    if (hidden == paused) return;
    paused = hidden;
    if (onPause) onPause(hidden);
}

int WebBackend::WatchEvent(void* self, SDL_Event* event) {
    auto* backend = static_cast<WebBackend*>(self);
    if (event->type == SDL_WINDOWEVENT) {
        if (event->window.event == SDL_WINDOWEVENT_HIDDEN) backend->SetPaused(true);
        if (event->window.event == SDL_WINDOWEVENT_SHOWN) backend->SetPaused(false);
    } else if (event->type == SDL_APP_TERMINATING) {
        // The page is being closed or reloaded: this is the last chance to save.
        backend->SetPaused(true);
    }
    return 0;
}

bool WebBackend::TakeEvent(const SDL_Event& e, BackendEvents&) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            // Pause follows the page's visibility only (WatchEvent); a click outside the canvas
            // takes the focus but leaves the game running.
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_SHOWN: return true;
                default: return false;
            }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return e.button.which == SDL_TOUCH_MOUSEID;
        case SDL_MOUSEMOTION:
            // SDL's mouse copies of a finger: the finger below feeds the pointer itself.
            return e.motion.which == SDL_TOUCH_MOUSEID;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto finger = static_cast<long long>(e.tfinger.fingerId);
            const Vec2 at{e.tfinger.x * static_cast<float>(Screen::width()),
                          e.tfinger.y * static_cast<float>(Screen::height())};
            const int id = static_cast<int>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                Input::FeedFingerDown(id, at);
                if (pointerFinger < 0) {
                    pointerFinger = finger;
                    Input::FeedPointerDown(at);
                }
            } else if (e.type == SDL_FINGERMOTION) {
                Input::FeedFingerMove(id, at);
                if (finger == pointerFinger) Input::FeedPointerMove(at);
            } else {
                Input::FeedFingerUp(id, at);
                if (finger == pointerFinger) {
                    pointerFinger = -1;
                    Input::FeedPointerUp(at);
                }
            }
            return true;
        }
        default: return false;
    }
}
