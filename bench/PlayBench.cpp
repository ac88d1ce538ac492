// The continue check and the drag previews on a nearly full 10 × 10 board, the logic cost of
// one frame while a piece is dragged across cells, and of one frame of the end of a game (a
// cover and a fade on every cell, the board and tray flying off, the screen's counts).
#include <benchmark/benchmark.h>


#include "BenchGame.h"
#include "app/Game.h"
#include "board/Block.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "play/Manager.h"

namespace {

/// A headless game in mode 10 whose board is full but for a scattered few cells.
std::unique_ptr<Game> NearlyFullBoard() {
    auto game = std::make_unique<Game>(BenchOptions(10, 11, "polygem-bench-play"));
    game->Advance(3.2);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            if ((i * 7 + j * 3) % 11 != 0) Cells::instance->SetActiveCell(true, (i + j) % 6, 1, i, j);
    return game;
}

void BM_ContinueCheckNearlyFull(benchmark::State& state) {
    auto game = NearlyFullBoard();
    for (auto _ : state) Manager::instance->CheckAbilitiContinue();
}
BENCHMARK(BM_ContinueCheckNearlyFull)->Unit(benchmark::kMicrosecond);

void BM_DragFrameLogic(benchmark::State& state) {
    auto game = NearlyFullBoard();
    // Clear the top rows so the dragged piece previews placements and lines as it moves.
    for (int i = 6; i < 10; ++i)
        for (int j = 0; j < 10; ++j) Cells::instance->SetActiveCell(false, 0, 0, i, j);
    Block* b = Manager::instance->blocks.front().Get();
    const Camera* cam = Camera::main();
    Input::FeedPointerDown(cam->WorldToScreenPoint(b->transform().position()));
    game->Advance(0.2);
    int step = 0;
    for (auto _ : state) {
        const Vec3 cell = Data::MatrixToPos(7, step++ % 10);
        Input::FeedPointerMove(cam->WorldToScreenPoint({cell.x, cell.y - Block::PICK_OFFSET, 0}));
        game->Frame(Game::FRAME);
    }
}
BENCHMARK(BM_DragFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_EndSequenceFrameLogic(benchmark::State& state) {
    auto game = NearlyFullBoard();
    Manager::instance->SetScore(500);
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 240 == 0) {
            // Every four seconds a fresh end on the full board.
            state.PauseTiming();
            Manager::instance->RePlayButton();
            game->Advance(2.0);
            for (int i = 0; i < 10; ++i)
                for (int j = 0; j < 10; ++j) Cells::instance->SetActiveCell(true, (i + j) % 6, 1, i, j);
            Manager::instance->SetScore(500);
            Manager::instance->SetTxtEnd(true, true);
            Manager::instance->GameOverFunction();
            state.ResumeTiming();
        }
        game->Frame(Game::FRAME);
    }
}
BENCHMARK(BM_EndSequenceFrameLogic)->Unit(benchmark::kMicrosecond);

}  // namespace
