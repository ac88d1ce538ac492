// What a player meets first: start-up to the first frame, the first hover that previews a line,
// the first drop that clears, a five-line clear frame by frame, memory over an hour of play and
// the size of what is downloaded. The play benchmarks run the game as a window would: sprites
// decode ahead on the worker pool, and every frame is handed to a device that makes textures
// (TextureSink), so any decoding left for the main thread shows in the frame that needs it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "BenchGame.h"
#include "FrameCost.h"
#include "TextureSink.h"
#include "app/Game.h"
#include "board/Block.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "platform/core/BackgroundTask.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawPass.h"
#include "platform/render/Sprite.h"
#include "play/Manager.h"

// Games played per line-clear benchmark (each is a fresh start); fewer under callgrind.
#ifndef POLYGEM_BENCH_GAMES
#define POLYGEM_BENCH_GAMES 5
#endif

namespace {

namespace fs = std::filesystem;

Options Headless(int mode, unsigned seed) { return BenchOptions(mode, seed, "polygem-bench-first-touch"); }

void BM_StartToFirstFrameHeadless(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto game = std::make_unique<Game>(Headless(10, 1));
        game->Frame(Game::FRAME);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        game.reset();
    }
}
BENCHMARK(BM_StartToFirstFrameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5);

/// A game driven like a window: each frame the sprites decoded ahead are handed to the device
/// and the scene is drawn into it.
class WindowLikeGame {
public:
    explicit WindowLikeGame(Options o) {
        Sprites::SetDecodeAhead(true);
        game = std::make_unique<Game>(std::move(o));
    }
    ~WindowLikeGame() {
        game.reset();
        Sprites::SetDecodeAhead(false);
    }
    void Frame() {
        game->Frame(Game::FRAME);
        Sprites::Pump(sink);
        DrawPass::DrawFrame(sink);
    }
    /// One frame measured in two parts: the game's logic under `label`, and the hand-over to
    /// the device with the draw traversal under "draw"; returns the logic's microseconds and
    /// adds the device part to `drawUs`.
    double MeasuredFrame(const char* label, double& drawUs) {
        const double logic = Measure(label, [&] { game->Frame(Game::FRAME); });
        drawUs = std::max(drawUs, Measure("draw", [&] {
            Sprites::Pump(sink);
            DrawPass::DrawFrame(sink);
        }));
        return logic;
    }
    void Advance(double seconds) {
        for (int n = static_cast<int>(seconds * 60); n > 0; --n) Frame();
    }
    /// Frames pass in real time until the start-up decoding is done, as it is long before a
    /// player's first drag.
    void SettleDecoding() {
        for (int i = 0; i < 2000 && Sprites::Pending() > 0; ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::unique_ptr<Game> game;
    TextureSink sink;
};

struct Target {
    Block* block = nullptr;
    int i = 0, j = 0;
    int lines = 0;
};

/// Fills the board so that the first tray piece that can, dropped at its anchor cell, completes
/// `lines` lines (rows and columns through its squares), and nothing else is full.
Target PrepareLines(int lines) {
    const int n = Data::MATRIX_N;
    for (const auto& ref : Manager::instance->blocks) {
        Block* b = ref.Get();
        if (!b) continue;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                if (!b->CheckAbilitiInMatrixBlock(i, j)) continue;
                const std::vector<BPoint> squares = b->GetMatrixWorld(i, j);
                std::set<int> rows, cols;
                for (const BPoint& p : squares) rows.insert(p.x), cols.insert(p.y);
                if (static_cast<int>(rows.size() + cols.size()) < lines) continue;
                // Rows first, then columns, until there are enough lines.
                std::vector<std::pair<bool, int>> chosen;
                for (int r : rows) chosen.push_back({true, r});
                for (int c : cols) chosen.push_back({false, c});
                chosen.resize(static_cast<size_t>(lines));
                auto isSquare = [&](int x, int y) {
                    return std::any_of(squares.begin(), squares.end(), [&](const BPoint& p) { return p.x == x && p.y == y; });
                };
                for (const auto& [row, k] : chosen)
                    for (int m = 0; m < n; ++m) {
                        const int x = row ? k : m, y = row ? m : k;
                        if (!isSquare(x, y)) Cells::instance->SetActiveCell(true, (x + y) % 6, 1, x, y);
                    }
                return {b, i, j, lines};
            }
    }
    return {};
}

/// Where the finger goes for the piece's anchor square to sit on cell (i, j).
Vec2 FingerFor(const Target& t) {
    const float s = t.block->transform().localScale.x;
    const Vec3 anchor = t.block->trans.empty() ? Vec3{} : t.block->trans[0]->localPosition;
    const Vec3 cell = Data::MatrixToPos(t.i, t.j);
    return Camera::main()->WorldToScreenPoint({cell.x - anchor.x * s, cell.y - anchor.y * s - Block::PICK_OFFSET, 0});
}

/// Lifts the target piece and carries it to one cell short of its spot, so the next move
/// is the hover that previews the lines.
void CarryNear(WindowLikeGame& g, const Target& t) {
    Input::FeedPointerDown(Camera::main()->WorldToScreenPoint(t.block->transform().position()));
    g.Advance(0.3);
    const Vec2 to = FingerFor(t);
    const Vec2 from = Camera::main()->WorldToScreenPoint(t.block->transform().position());
    const Vec2 near{to.x, to.y + 3 * Data::DISTANCE_BLOCK * Camera::main()->PixelsPerUnit()};
    for (int k = 1; k <= 10; ++k) {
        Input::FeedPointerMove({from.x + (near.x - from.x) * k / 10, from.y + (near.y - from.y) * k / 10});
        g.Frame();
    }
}

/// One game per iteration: the first hover that previews a line, then the drop that clears
/// it and the frames of the clear. Reports the hover frame's logic as the iteration's time;
/// the counters hold the largest of each kind of frame over the games, in microseconds.
void RunLineClear(benchmark::State& state, int lines, const char* hoverLabel, const char* dropLabel, const char* clearLabel) {
    double hoverUs = 0, dropUs = 0, peakClearUs = 0, drawUs = 0;
    std::size_t waited = 0;
    for (auto _ : state) {
        // The first seed from 11 whose tray holds a piece that can complete `lines` lines.
        std::unique_ptr<WindowLikeGame> game;
        Target t;
        for (unsigned seed = 11; seed < 60 && !t.block; ++seed) {
            game.reset();  // one game at a time
            game = std::make_unique<WindowLikeGame>(Headless(10, seed));
            game->Advance(3.2);
            t = PrepareLines(lines);
        }
        if (!t.block) {
            state.SkipWithError("no piece in the tray can complete that many lines");
            return;
        }
        WindowLikeGame& g = *game;
        g.SettleDecoding();
        CarryNear(g, t);
        const std::size_t waitedBefore = BackgroundTask::Waited();
        Input::FeedPointerMove(FingerFor(t));
        const double hover = g.MeasuredFrame(hoverLabel, drawUs);
        g.Advance(0.1);
        Input::FeedPointerUp(FingerFor(t));
        const double drop = g.MeasuredFrame(dropLabel, drawUs);
        // The ripple, the bursts, the praise and the destruction that follows: two and a half seconds.
        double peak = 0;
        for (int f = 0; f < 150; ++f) peak = std::max(peak, g.MeasuredFrame(clearLabel, drawUs));
        waited += BackgroundTask::Waited() - waitedBefore;
        state.SetIterationTime(hover / 1e6);
        hoverUs = std::max(hoverUs, hover);
        dropUs = std::max(dropUs, drop);
        peakClearUs = std::max(peakClearUs, peak);
    }
    state.counters["hover_us"] = hoverUs;
    state.counters["drop_us"] = dropUs;
    state.counters["clear_peak_us"] = peakClearUs;
    state.counters["draw_peak_us"] = drawUs;
    state.counters["main_thread_decodes"] = static_cast<double>(waited);
}

void BM_FirstHoverAndFirstClearingDrop(benchmark::State& state) { RunLineClear(state, 1, "first-hover", "first-drop", "first-clear"); }
BENCHMARK(BM_FirstHoverAndFirstClearingDrop)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(POLYGEM_BENCH_GAMES);

void BM_FiveLineClear(benchmark::State& state) { RunLineClear(state, 5, "five-line-hover", "five-line-drop", "five-line-clear"); }
BENCHMARK(BM_FiveLineClear)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(POLYGEM_BENCH_GAMES);

/// An hour of the built-in player's headless games; resident memory after the first 30 s and
/// at the end (state.range(0) seconds; the default run plays one hour).
void BM_LongAutoplayResident(benchmark::State& state) {
    for (auto _ : state) {
        Options o = Headless(8, 3);
        o.autoplay = true;
        Game game(o);
        game.Advance(30);
        const double start = static_cast<double>(ResidentKb());
        game.Advance(static_cast<double>(state.range(0)) - 30);
        state.counters["rss_start_MB"] = start / 1024;
        state.counters["rss_end_MB"] = static_cast<double>(ResidentKb()) / 1024;
    }
}
BENCHMARK(BM_LongAutoplayResident)->Arg(3600)->Unit(benchmark::kSecond)->Iterations(1);

std::uintmax_t FolderBytes(const fs::path& dir) {
    std::uintmax_t total = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) total += it->file_size(ec);
    return total;
}

/// The game as shipped: the (stripped Release) binary and the assets folder.
void BM_DownloadSize(benchmark::State& state) {
    for (auto _ : state) {
        const double binary = static_cast<double>(fs::file_size(POLYGEM_BINARY)) / 1e6;
        const fs::path assets = POLYGEM_DEFAULT_ASSETS;
        state.counters["binary_MB"] = binary;
        state.counters["music_MB"] = static_cast<double>(FolderBytes(assets / "Music")) / 1e6;
        state.counters["sounds_MB"] = static_cast<double>(FolderBytes(assets / "Sounds")) / 1e6;
        state.counters["sprites_MB"] = static_cast<double>(FolderBytes(assets / "Sprites")) / 1e6;
        state.counters["total_MB"] = binary + static_cast<double>(FolderBytes(assets)) / 1e6;
    }
}
BENCHMARK(BM_DownloadSize)->Iterations(1);

}  // namespace
