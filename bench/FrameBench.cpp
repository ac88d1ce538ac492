// The cost of one frame with 200 sprites and 300 running tweens: the logic (input, updates,
// timers, tweens, destruction) and, separately, drawing with the software and the window renderer.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawPass.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/UI.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlImage.h"
#include "platform/time/Shortcuts.h"
#include "platform/time/TweenEngine.h"

#ifndef POLYGEM_DEFAULT_ASSETS
#define POLYGEM_DEFAULT_ASSETS "assets"
#endif

namespace {
// BuildScene picks from this list with k % 6, so the divisor there must change with the number of
// names.
const char* const JEWELS[] = {"jewel_skyblue", "jewel_green", "jewel_pink", "jewel_red", "jewel_purple", "jewel_orange"};

/// A component with a little per-frame work, like the game's own.
struct Spinner : Component {
    float angle = 0;
    // The angle is only accumulated, 30 per second or 0.5 per 1/60 s frame, and never written to
    // the transform; the visible rotation comes from the tweens.
    void Update() override { angle += Time::deltaTime() * 30; }
};

/// 200 sprites (100 with a spinner), 300 endless tweens, a camera and a few UI texts.
void BuildScene() {
    // World, tweens and clock are shared by the whole process, so each benchmark has to start by
    // dropping what the one before it left behind.
    World::Get().Reset();
    TweenEngine::Clear();
    Time::Reset();
    Screen::SetSize(720, 1280);
    Sprites::SetLoader(&SdlImage::Load);
    Sprites::LoadManifest(std::string(POLYGEM_DEFAULT_ASSETS) + "/Sprites");
    BuildScope scope;
    GameObject::Create("Camera")->AddComponent<Camera>()->orthographicSize = 6.4f;
    for (int k = 0; k < 200; ++k) {
        GameObject* o = GameObject::Create("Sprite");
        // Fifteen to a row, rows going up, each sprite at its own depth: k = 199 is column 4 of
        // row 13, at about (-1.4, 4.9, 1.99).
        o->transform.localPosition = {-3.2f + 0.45f * (k % 15), -5.5f + 0.8f * (k / 15), 0.01f * k};
        auto* sr = o->AddComponent<SpriteRenderer>();
        sr->sprite = Sprites::Get(JEWELS[k % 6]);
        if (k % 2 == 0) o->AddComponent<Spinner>();
        // The first 100 sprites carry three tweens each, which makes the 300. Scale durations run
        // from 0.5 s to 1.49 s, so the turning points spread over many frames instead of falling
        // together.
        if (k < 100) DOScale(o->transform, 1.2f, 0.5f + 0.01f * k)->SetLoops(-1, LoopType::Yoyo);
        if (k < 100) DOFade(sr, 0.3f, 0.7f)->SetLoops(-1, LoopType::Yoyo);
        if (k < 100) DOLocalRotate(o->transform, 45, 1.3f)->SetLoops(-1, LoopType::Yoyo);
    }
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    for (int k = 0; k < 4; ++k) {
        GameObject* t = GameObject::Create("Text", canvas);
        auto* rt = t->AddComponent<RectTransform>();
        rt->anchoredPosition = {0, 500.0f - 120 * k};
        rt->sizeDelta = {600, 80};
        t->AddComponent<Text>()->text = "Score " + std::to_string(1000 * k);
    }
}

// One frame without drawing. The clock moves first, by a fixed 1/60 s, because input, timers and
// tweens all read their time from it; a fixed step also keeps the simulated time independent of
// how fast the machine runs. Destroyed objects are flushed last, after every step that might
// destroy one.
void Logic() {
    Time::BeginFrame(1.0f / 60);
    Input::BeginFrame(Time::unscaledDeltaTime());
    UIEvents::Process();
    World& w = World::Get();
    w.RunStarts();
    w.RunUpdates();
    w.RunTimers(Time::time());
    TweenEngine::Step(Time::deltaTime(), Time::unscaledDeltaTime());
    w.FlushDestroyed();
}

void BM_FrameLogic(benchmark::State& state) {
    BuildScene();
    // Ten untimed frames take the one-off work of starting components and tweens out of the
    // measurement.
    for (int i = 0; i < 10; ++i) Logic();
    for (auto _ : state) Logic();
    // Has to be read before the Clear below empties the engine.
    state.counters["tweens"] = TweenEngine::TotalActive();
    World::Get().Reset();
    TweenEngine::Clear();
}
BENCHMARK(BM_FrameLogic)->Unit(benchmark::kMicrosecond);

void BM_DrawSoftware(benchmark::State& state) {
    BuildScene();
    Logic();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        // The inner block ends the graphics object's life before the renderer it draws with is
        // destroyed.
        SdlGraphics g(renderer, std::string(POLYGEM_DEFAULT_ASSETS) + "/Fonts");
        for (auto _ : state) {
            // The logic is inside the timed loop, so the result is logic plus drawing;
            // BM_FrameLogic gives the share to subtract.
            Logic();
            DrawPass::DrawFrame(g);
            g.Present();  // the graphics draw the recorded frame here
            g.EndFrame();
        }
    }
    SDL_DestroyRenderer(renderer);
    // The software renderer draws into this surface, so the surface is freed only after it.
    SDL_FreeSurface(surface);
    World::Get().Reset();
    TweenEngine::Clear();
}
BENCHMARK(BM_DrawSoftware)->Unit(benchmark::kMillisecond);

/// The window's accelerated renderer (needs a display; under Xvfb it is OpenGL on llvmpipe).
void BM_DrawWindowRenderer(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    BuildScene();
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 720, 1280, SDL_WINDOW_HIDDEN);
    // A failed window also yields a null renderer, so the single check below covers both failures.
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        state.SkipWithError("no accelerated renderer");
        return;
    }
    {
        SdlGraphics g(renderer, std::string(POLYGEM_DEFAULT_ASSETS) + "/Fonts");
        for (auto _ : state) {
            Logic();
            DrawPass::DrawFrame(g);
            g.Present();  // draws the recorded frame, then swaps the hidden window's buffers
            SDL_RenderFlush(renderer);
            g.EndFrame();
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    World::Get().Reset();
    TweenEngine::Clear();
}
BENCHMARK(BM_DrawWindowRenderer)->Unit(benchmark::kMillisecond);

}  // namespace
