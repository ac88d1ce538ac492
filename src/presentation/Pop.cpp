/*
 * Restarts the bounce from a known scale on each call.
 */
#include "presentation/Pop.h"

#include "platform/core/GameObject.h"
#include "platform/time/Shortcuts.h"
#include "platform/time/TweenEngine.h"

TweenPtr Pop(Transform& target, float peak, std::function<void()> done) {
    TweenEngine::Kill(&target.gameObject);
    // The killed tween may have stopped midway, and DOScale starts from the current scale.
    target.localScale = {1, 1, 1};
    TweenPtr tween = DOScale(target, peak, 0.2f)->SetLoops(2, LoopType::Yoyo);
    if (done) tween->OnComplete(std::move(done));
    return tween;
}
