/*
 * Takes a press only while the flag is clear, and lets the end of the bounce clear it again.
 */
#include "presentation/ButtonClickEffect.h"

#include "audio/SoundManager.h"
#include "board/Data.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/time/Shortcuts.h"

void ButtonClickEffect::ClickEffect() {
    if (isClick) return;
    isClick = true;
    SoundManager::PlaySound("btn", 0.6f);
    // The callback runs later, so it holds a Ref it can test.
    Ref<ButtonClickEffect> self(this);
    DOScale(transform(), 1.1f, 0.2f)->SetLoops(2, LoopType::Yoyo)->OnComplete([self] {
        if (self && !self->oneClick) self->isClick = false;
    });
    Data::isAllowShowVideo = !isDeniAds;
}
