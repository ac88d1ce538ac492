// Special items: the logic cost of one frame with eight rockets in flight over a full board,
// clearing the cells they pass, and of one frame in which a board of bombs is counted down.
#include <benchmark/benchmark.h>


#include "BenchGame.h"
#include "app/Game.h"
#include "board/Cell.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "items/Bomb.h"
#include "items/PoolsBomb.h"
#include "play/Manager.h"

namespace {

/// A headless game of `mode` past its intro, with a full board.
std::unique_ptr<Game> FullBoard(int mode, const char* folder) {
    auto game = std::make_unique<Game>(BenchOptions(mode, 11, folder));
    // The mode's tip would hold the game paused.
    Data::isTipBoomb = Data::isTipTime = true;
    game->Advance(3.2);
    return game;
}

void Fill() {
    const int n = Data::MATRIX_N;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) Cells::instance->SetActiveCell(true, (i + j) % 6, Cell::JEWEL, i, j);
}

void BM_EightRocketFlightsFrameLogic(benchmark::State& state) {
    auto game = FullBoard(8, "polygem-bench-rockets");
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 64 == 0) {
            // Every 64 frames two rockets on a fresh full board fire their eight flights.
            state.PauseTiming();
            game->Advance(0.2);
            Fill();
            Cells::instance->CreateRocket(2, 2);
            Cells::instance->CreateRocket(5, 5);
            Data::isHaveRocketFly = true;
            Cells::instance->EatCells(2, 2);
            Cells::instance->EatCells(5, 5);
            state.ResumeTiming();
        }
        game->Frame(Game::FRAME);
    }
}
BENCHMARK(BM_EightRocketFlightsFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_BombCountdownFrameLogic(benchmark::State& state) {
    auto game = FullBoard(11, "polygem-bench-bombs");
    Fill();
    // Sixteen bombs, one on every fourth cell.
    for (int k = 0; k < 64; k += 4) {
        const int i = k / 8, j = k % 8;
        Cells::instance->SetActiveCell(true, 1, Cell::BOMB, i, j);
        Cells::instance->CreateBomb(i, j, 10);
    }
    game->Advance(0.1);
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& b : PoolsBomb::instance->listBomb)
            if (Bomb* bomb = b.Get(); bomb && bomb->Count < 3) bomb->SetCount(10);
        state.ResumeTiming();
        // The countdown of a placement, then the frame it happens in.
        Manager::instance->CheckBomb();
        game->Frame(Game::FRAME);
    }
}
BENCHMARK(BM_BombCountdownFrameLogic)->Unit(benchmark::kMicrosecond);

}  // namespace
