#include "presentation/Pop.h"

#include "platform/core/GameObject.h"
#include "platform/time/Shortcuts.h"

TweenPtr Pop(Transform& target, float peak, std::function<void()> done) {
    TweenPtr tween = DOScale(target, peak, 0.2f)->SetLoops(2, LoopType::Yoyo);
    if (done) tween->OnComplete(std::move(done));
    return tween;
}
