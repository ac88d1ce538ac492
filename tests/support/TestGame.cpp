/*
 * Sets up a headless game with its own data folder and plays it by feeding input events and
 * advancing game time. Each gesture alternates the two, because a fed event needs a following
 * Advance for the game to act on it. World positions pass through the main camera to become the
 * screen points that Input expects.
 */
#include "support/TestGame.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "board/Block.h"
#include "board/Data.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/io/SettingsStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Locate.h"
#include "store/PlayerPrefs.h"

TempDir::TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        std::filesystem::path candidate = base / ("polygem-test-" + std::to_string(rd()));
        // create_directory returns false when the folder already exists, so a number that is taken
        // leads to another draw and no two objects share a folder.
        if (std::filesystem::create_directory(candidate)) {
            dir = candidate.string();
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

std::string AssetsDir() {
#ifdef POLYGEM_DEFAULT_ASSETS
    return POLYGEM_DEFAULT_ASSETS;
#else
    return "assets";
#endif
}

TestGame::TestGame(Options extra) {
    // The stores load once per process; each game here has its own data folder.
    Utilities::PlayerPrefs::ResetForTests();
    // Both resets have to precede the construction of Game, or it could see values loaded for an
    // earlier game.
    SettingsStore::ResetForTests();
    Options o = std::move(extra);
    o.headless = true;
    if (o.dataDir.empty()) o.dataDir = data.path();
    if (!o.seed) o.seed = 1;
    // Mode 10 is filled in only when the caller chose neither a mode nor a scene; the fixed seed
    // above likewise gives way to one the caller set.
    if (o.mode == -1 && o.scene.empty()) o.mode = 10;
    instance = std::make_unique<Game>(std::move(o));
}

void TestGame::DragPiece(Block& piece, int i, int j) {
    auto screen = [](Vec3 world) { return Camera::main()->WorldToScreenPoint(world); };
    Input::FeedPointerDown(screen(piece.transform().position()));
    Advance(0.2);  // the pick-up move is over
    // The anchor and scale are read after the pick-up, so they are those of the held piece. The
    // finger goes where the first cell lands on (i, j): with a cell at x = 2, an anchor at x = -1
    // and a scale of 0.5, it is at x = 2.5.
    const Vec3 anchor = piece.trans.empty() ? Vec3{} : piece.trans[0]->localPosition;
    const float s = piece.transform().localScale.x;
    const Vec3 cell = Data::MatrixToPos(i, j);
    const Vec3 finger{cell.x - anchor.x * s, cell.y - anchor.y * s - Block::PICK_OFFSET, 0};
    Input::FeedPointerMove(screen(finger));
    Advance(1.0 / 60);
    Input::FeedPointerUp(screen(finger));
    Advance(1.0 / 60);
}

void TestGame::Drag(Vec3 from, Vec3 to, double seconds) {
    const Camera* camera = Camera::main();
    if (!camera) return;
    Input::FeedPointerDown(camera->WorldToScreenPoint(from));
    Advance(Game::FRAME);
    // At least one move is made, however short the time. With 4 frames, k is 0.25, 0.5, 0.75 and
    // 1, so the last move ends exactly on `to`.
    const int frames = std::max(1, static_cast<int>(seconds / Game::FRAME));
    for (int f = 1; f <= frames; ++f) {
        const float k = static_cast<float>(f) / static_cast<float>(frames);
        Input::FeedPointerMove(camera->WorldToScreenPoint(from + (to - from) * k));
        Advance(Game::FRAME);
    }
    Advance(Game::FRAME);
    Input::FeedPointerUp(camera->WorldToScreenPoint(to));
    Advance(Game::FRAME);
}

bool TestGame::Press(const std::string& name) {
    GameObject* o = Locate::Object(name);
    Vec2 at;
    if (!o || !o->activeInHierarchy() || !Locate::ScreenPoint(*o, at)) return false;
    Input::FeedPointerDown(at);
    Advance(Game::FRAME);
    Input::FeedPointerUp(at);
    Advance(2 * Game::FRAME);
    return true;
}

void TestGame::Key(KeyCode key) {
    Input::FeedKeyDown(key);
    Advance(Game::FRAME);
}

void TestGame::Type(const std::string& utf8) {
    Input::FeedText(utf8);
    Advance(Game::FRAME);
}

// The limit is in real time, and the short sleep leaves room for work outside the game loop, such
// as a server's reply. The condition is tested before the deadline, so one that already holds
// succeeds even with a limit of 0.
bool TestGame::AdvanceUntil(const std::function<bool()>& done, double realSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Advance(Game::FRAME);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
