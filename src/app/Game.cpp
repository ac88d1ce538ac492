#include "app/Game.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "ads/AdClock.h"
#include "app/ScriptRunner.h"
#include "platform/audio/AudioDevice.h"
#include "play/AutoPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Application.h"
#include "platform/core/EndOfFrame.h"
#include "platform/core/StateDump.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/input/Input.h"
#include "platform/io/Paths.h"
#include "platform/net/Http.h"
#include "platform/render/Sprite.h"
#include "platform/render/UI.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlWindowBackend.h"
#include "platform/share/DesktopShareSheet.h"
#include "platform/share/NativeShare.h"
#include "platform/share/RecordingShareSheet.h"
#include "platform/share/ScreenCapture.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebBackend.h"
#include "platform/web/WebShareSheet.h"
#endif
#include "platform/time/TweenEngine.h"
#include "scenes/Scenes.h"

namespace {
double SteadySeconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

/// --assets, else POLYGEM_ASSETS, else the installed assets relative to the program (a moved
/// installation keeps working), else the build's "assets" beside it. No absolute path of the
/// build is compiled in, so an installed program never reads a build tree's files.
std::string FindAssets(const std::string& given) {
    if (!given.empty()) return given;
    if (const char* env = std::getenv("POLYGEM_ASSETS"); env && *env) return env;
#ifdef POLYGEM_DEFAULT_ASSETS
    return POLYGEM_DEFAULT_ASSETS;
#else
    const std::string base = Paths::ExecutableFolder();
    if (base.empty()) return "assets";
#ifdef POLYGEM_INSTALLED_ASSETS
    const std::string installed = (std::filesystem::path(base) / POLYGEM_INSTALLED_ASSETS).lexically_normal().string();
    if (std::filesystem::is_directory(installed + "/Sprites")) return installed;
#endif
    return base + "/assets";
#endif
}
}  // namespace

Game::Game(Options options) : opts(std::move(options)), createdAt(SteadySeconds()) {
    if (opts.seed) Random::Seed(*opts.seed);
#ifndef __EMSCRIPTEN__
    // The developer keys are for development runs only; a page in a browser never has them.
    const char* dev = std::getenv("POLYGEM_DEV");
    Application::SetDeveloperKeys(opts.dev || (dev && std::string(dev) == "1"));
#endif
    const std::string assets = FindAssets(opts.assetsDir);
    if (!std::filesystem::is_directory(assets)) Log::Error("Assets folder not found: " + assets);
    Log::Info("Assets: " + assets);
    Paths::SetAssetsPath(assets);
    if (!opts.dataDir.empty()) Paths::SetPersistentDataPath(opts.dataDir);

    if (opts.headless) {
        platform = std::make_unique<HeadlessBackend>(opts.width, opts.height, assets + "/Fonts");
        Audio::SetDevice(std::make_unique<RecordingAudioDevice>());
        // The device clock of the ads runs with the game clock, so a headless minute of video is
        // a minute to the click limits and the reward rule too.
        const double startedAt = AdClock::Now();
        AdClock::SetSource([startedAt] { return startedAt + Time::realtimeSinceStartup(); });
    } else {
#ifdef __EMSCRIPTEN__
        // The page hidden: the game goes to the background at once, as no frame runs then.
        auto window = std::make_unique<WebBackend>(assets + "/Fonts", [this](bool paused) { SetPaused(paused); });
#else
        auto window = std::make_unique<SdlWindowBackend>("Polygem", 450, 800, assets + "/Fonts");
#endif
        if (!window->Ok()) {
            Log::Error("No window could be opened; run with --headless");
            return;
        }
#if defined(POLYGEM_WINDOW_ICON) && !defined(__EMSCRIPTEN__)
        window->SetIcon(assets + "/" POLYGEM_WINDOW_ICON);
#endif
        platform = std::move(window);
        Audio::SetDevice(std::make_unique<SdlAudioDevice>());
    }
    Sprites::LoadManifest(assets + "/Sprites");
    // Shares capture the screen through the backend; without a window they only record.
    ScreenCapture::SetReader([this](std::vector<std::uint8_t>& rgba, int& w, int& h) { return platform->Capture(rgba, w, h); });
    if (opts.headless)
        NativeShare::Set(std::make_unique<RecordingShareSheet>());
    else
#ifdef __EMSCRIPTEN__
        NativeShare::Set(std::make_unique<WebShareSheet>());
#else
        NativeShare::Set(std::make_unique<DesktopShareSheet>());
#endif

    StateDump::Register("scene", [] { return nlohmann::ordered_json(SceneManager::ActiveSceneName()); });
    StateDump::Register("time", [] { return nlohmann::ordered_json(Time::time()); });
    StateDump::Register("frame", [] { return nlohmann::ordered_json(Time::frameCount()); });

    if (!opts.script.empty()) {
        script = std::make_unique<ScriptRunner>(*this);
        if (!script->Load(opts.script)) return;
    }
    Scenes::RegisterAll();
    ok = SceneManager::LoadSceneNow(opts.scene.empty() ? Scenes::Boot(opts.mode) : opts.scene);
    if (ok && opts.autoplay) {
        GameObject* player = GameObject::Create("AutoPlayer");
        autoPlayer = player->AddComponent<AutoPlayer>();
    }
}

Game::~Game() {
    script.reset();
    EndOfFrame::Clear();
    ScreenCapture::SetReader({});
    NativeShare::Set(nullptr);
    Http::Shutdown();
    World::Get().Reset();
    TweenEngine::Clear();
    SceneManager::ClearRegistry();
    Input::Reset();
    Sprites::Clear();
    Audio::Shutdown();
    platform.reset();
    Time::Reset();
    AdClock::SetSource({});
    Application::Reset();
}

void Game::SetPaused(bool paused) {
    if (paused != inBackground) Log::Info(paused ? "To the background: game time stops" : "Back in the foreground");
    // A finger held as the app leaves is let go there (a release away never reaches the window),
    // so no piece is left following a pointer whose button is up.
    if (paused && !inBackground) Input::ReleaseHeld();
    inBackground = paused;
    World::Get().BroadcastPause(paused);
}

void Game::GoToBackgroundForExit() {
    if (inBackground) return;  // already told, and the game saved then
    Log::Info("Leaving: the game goes to the background first");
    SetPaused(true);
}

void Game::Frame(float realSeconds) {
    const BackendEvents events = platform->PumpEvents();
    if (events.quit || Application::QuitRequested()) quitRequested = true;
    if (events.pauseChanged) SetPaused(events.paused);
    if (script) script->BeforeFrame();
    if (inBackground) {
        BackgroundFrame(realSeconds);
        return;
    }

    Time::BeginFrame(realSeconds);
    Input::BeginFrame(Time::unscaledDeltaTime());
    UIEvents::Process();

    World& world = World::Get();
    world.RunStarts();
    world.RunUpdates();
    world.RunTimers(Time::time());
    TweenEngine::Step(Time::deltaTime(), Time::unscaledDeltaTime());
    Http::Pump();
    Audio::Device().Update();
    world.FlushDestroyed();
    SceneManager::ApplyPendingLoad();

    platform->PresentFrame();
    EndOfFrame::Run();
    if (script) script->Tick(Time::unscaledDeltaTime());
    if (Application::QuitRequested()) quitRequested = true;
}

void Game::BackgroundFrame(float realSeconds) {
    // As a phone suspends an app: no game time passes (clock, tweens, delayed calls, timers, ads'
    // countdowns), nothing updates and web replies wait. A window keeps its still picture and
    // sleeps until the OS has something to say; a script's own clock still runs.
    if (script) script->Tick(std::max(0.0f, realSeconds));
    platform->PresentFrame();
    platform->WaitInBackground(BACKGROUND_WAKE);
}

void Game::Advance(double seconds) {
    // Counted in frames, not on the game clock, which stands still in the background.
    for (double passed = 0; passed < seconds - 1e-6 && !quitRequested; passed += FRAME) Frame(FRAME);
}

bool Game::Screenshot(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!platform->Capture(rgba, w, h)) return false;
    const bool saved = SavePng(path, rgba, w, h);
    if (saved) Log::Info("Screenshot written to " + path);
    return saved;
}

int Game::Run() {
    if (!ok) return 1;
    // The backend owns the loop: a plain loop on the desktop, the browser's animation frames on
    // the web (where Run does not return).
    platform->RunLoop([this] {
        if (Step()) return true;
        exitCode = Finish();
        return false;
    });
    return exitCode;
}

bool Game::Step() {
    if (quitRequested) return false;
    if (platform->IsHeadless()) {
        Frame(FRAME);
        KeepPaceWithTheNetwork();
    } else {
        const double now = platform->Now();
        if (previousFrameStart < 0) {
            previousFrameStart = now - FRAME;
            loopStartedAt = previousFrameStart;
        }
        Frame(static_cast<float>(now - previousFrameStart));
        previousFrameStart = now;
        platform->WaitForNextFrame(now);
    }
    if (Time::frameCount() == 1) {
        Log::Info("First frame " + std::string(platform->IsHeadless() ? "done" : "shown") + " " +
                  std::to_string(static_cast<int>((SteadySeconds() - createdAt) * 1000)) + " ms after start");
    }
    // A window counts the wall clock, which runs on in the background too.
    const double elapsed = platform->IsHeadless() ? Time::time() : platform->Now() - loopStartedAt;
    if (opts.seconds >= 0 && elapsed >= opts.seconds) return false;
    if (script && script->Finished() && (platform->IsHeadless() || script->QuitRequested())) return false;
    if (platform->IsHeadless() && !script && opts.seconds < 0 && !opts.autoplay) {
        Log::Info("Headless run without --script, --seconds or --autoplay: running 10 s of game time");
        opts.seconds = 10;
    }
    return !quitRequested;
}

void Game::KeepPaceWithTheNetwork() {
    // Headless game time runs as fast as the machine allows, but a web request takes real time:
    // while one is in flight, frames wait so that game time does not get ahead of the clock.
    if (Http::Pending() == 0) {
        networkPaceFrom = -1;
        return;
    }
    const double now = SteadySeconds();
    if (networkPaceFrom < 0) {
        networkPaceFrom = now;
        networkPaceGameTime = Time::realtimeSinceStartup();
        return;
    }
    const double ahead = (Time::realtimeSinceStartup() - networkPaceGameTime) - (now - networkPaceFrom);
    if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
}

int Game::Finish() {
    if (AutoPlayer* player = autoPlayer.Get())
        for (const auto& g : player->Summary()) std::printf("%s\n", AutoPlayer::Line(g).c_str());
    std::fflush(stdout);
    const bool shot = opts.screenshot.empty() || Screenshot(opts.screenshot);
    GoToBackgroundForExit();
    if (!shot) return 1;
    return script && script->Failures() > 0 ? 2 : 0;
}
