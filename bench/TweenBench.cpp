// Cost of one frame of the tween engine with as many tweens as a busy board runs at once.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/time/Sequence.h"
#include "platform/time/Shortcuts.h"
#include "platform/time/TweenEngine.h"

namespace {

constexpr float DT = 1.0f / 60.0f;

/// 300 endless tweens: 100 moves, 100 scales, 100 float values through To, one frame per iteration.
void BM_TweenStep300(benchmark::State& state) {
    TweenEngine::Clear();
    World::Get().Reset();
    std::vector<float> values(100);
    for (int i = 0; i < 100; ++i) {
        GameObject* item = GameObject::Create("item");
        DOLocalMove(item->transform, {1, 2, 0}, 0.5f)->SetLoops(-1, LoopType::Yoyo);
        DOScale(item->transform, 1.1f, 0.2f)->SetLoops(-1, LoopType::Yoyo)->SetEase(Ease::OutBack);
        float* value = &values[static_cast<size_t>(i)];
        TweenEngine::To([value] { return *value; }, [value](float v) { *value = v; }, 1.0f, 0.3f)
            ->SetLoops(-1, LoopType::Restart)
            ->SetTarget(item);
    }
    TweenEngine::Step(DT, DT);  // past the start, so only steady-state frames are measured
    for (auto _ : state) TweenEngine::Step(DT, DT);
    state.SetItemsProcessed(state.iterations() * 300);
    TweenEngine::Clear();
    World::Get().Reset();
}
BENCHMARK(BM_TweenStep300);

/// 100 endless sequences of three moves each (300 tweens), one frame per iteration.
void BM_TweenStep100Sequences(benchmark::State& state) {
    TweenEngine::Clear();
    World::Get().Reset();
    for (int i = 0; i < 100; ++i) {
        GameObject* item = GameObject::Create("item");
        SequencePtr sequence = TweenEngine::NewSequence();
        sequence->Append(DOLocalMoveX(item->transform, 1, 0.2f))
            ->Append(DOLocalMoveY(item->transform, 1, 0.3f))
            ->Join(DOScale(item->transform, 1.2f, 0.15f))
            ->AppendInterval(0.1f);
        sequence->SetLoops(-1, LoopType::Yoyo);
    }
    TweenEngine::Step(DT, DT);
    for (auto _ : state) TweenEngine::Step(DT, DT);
    state.SetItemsProcessed(state.iterations() * 300);
    TweenEngine::Clear();
    World::Get().Reset();
}
BENCHMARK(BM_TweenStep100Sequences);

}  // namespace
