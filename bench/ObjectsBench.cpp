// Making scene objects: the instructions of one new clearing shadow (an object with its
// shadow and sprite components, made from its template under the pool) and of placing it at a
// cell, as a clear makes one for each cleared cell while the free list is empty.
// Under bench/instructions.sh each measured batch is one record; divide by SHADOWS.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchGame.h"
#include "FrameCost.h"
#include "app/Game.h"
#include "board/Data.h"
#include "items/CellShadown.h"
#include "items/PoolsCellShadown.h"
#include "platform/core/GameObject.h"

namespace {

/// A five-line clear of the 10 x 10 board clears about this many cells.
constexpr int SHADOWS = 44;

void BM_MakeClearingShadows(benchmark::State& state) {
    Game game(BenchOptions(10, 11, "polygem-bench-objects"));
    game.Advance(3.2);
    PoolsCellShadown* pool = PoolsCellShadown::instance;
    if (!pool) {
        state.SkipWithError("no shadow pool");
        return;
    }
    double makeUs = 0, placeUs = 0;
    for (auto _ : state) {
        pool->PoolObject();  // an empty free list: every shadow is made anew
        game.Advance(0.2);
        std::vector<CellShadown*> made;
        made.reserve(SHADOWS);
        const double make = Measure("shadow-make", [&] {
            for (int k = 0; k < SHADOWS; ++k) made.push_back(pool->GetObjectForType("CellShadown", false, true, false));
        });
        const double place = Measure("shadow-place", [&] {
            for (int k = 0; k < SHADOWS; ++k)
                if (made[k]) made[k]->SetTranform(1, Data::MatrixToPos(k / Data::MATRIX_N, k % Data::MATRIX_N));
        });
        for (CellShadown* s : made)
            if (s) Destroy(&s->gameObject());
        game.Advance(0.2);
        state.SetIterationTime((make + place) / 1e6);
        makeUs = std::max(makeUs, make);
        placeUs = std::max(placeUs, place);
    }
    state.counters["make_us"] = makeUs;
    state.counters["place_us"] = placeUs;
}
BENCHMARK(BM_MakeClearingShadows)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(8);

}  // namespace
