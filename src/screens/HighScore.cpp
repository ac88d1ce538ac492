/*
 * Runs the best-score screen from its opening to the end of its closing pop. Opening grows the
 * parts in as a chain: the score text first, then the count up to the new best, then the Share
 * button. Closing plays a pop and, in its callback, puts the parts back to their starting state,
 * hands the pop-up id on and applies the advertisement rule. Callbacks that may run late hold a
 * Ref to the screen and do nothing once it is gone.
 */
#include "screens/HighScore.h"

#include <string>

#include "audio/SoundManager.h"
#include "board/Data.h"
#include "platform/anim/SkeletonGraphic.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SingleInstance.h"
#include "platform/render/UI.h"
#include "platform/time/Shortcuts.h"
#include "platform/time/TweenEngine.h"
#include "presentation/Pop.h"
#include "screens/GameOver.h"
#include "screens/PopupKeys.h"
#include "share/ShareNativeManager.h"

HighScore* HighScore::instance = nullptr;

void HighScore::Awake() { ClaimSingleInstance(instance, this); }

HighScore::~HighScore() { ReleaseSingleInstance(instance, this); }

bool HighScore::IsOpen() const { return frame && frame->activeSelf(); }

void HighScore::SetBestValue(int value) {
    bestScore = value;
    if (txtScore) txtScore->text = std::to_string(value);
}

void HighScore::StepTime() { SoundManager::PlaySound("score", 0.8f); }

void HighScore::SetActive(bool isActive, int best) {
    Ref<HighScore> self(this);
    if (isActive) {
        if (frame) frame->SetActive(true);
        if (blackImage) blackImage->gameObject().SetActive(true);
        if (mSkeletonGraphic) mSkeletonGraphic->state().SetAnimation(0, "animation", false);
        if (buttonClose) DOScale(buttonClose->transform, 1.0f, GROW_SECONDS);
        if (txt) DOScale(txt->transform, 1.0f, GROW_SECONDS);
        // Runs once the score text has grown in, or at once when there is no text. The ticks
        // repeat until the count completes and CancelInvoke stops them. Share grows in only then,
        // so with a score text it is full size about 4 s after opening: 2 s growing, 1 s counting,
        // 1 s for the button.
        auto count = [self, best] {
            if (!self) return;
            self->InvokeRepeating([raw = self.Get()] { raw->StepTime(); }, 0, GameOver::TICK_SECONDS);
            TweenEngine::To([raw = self.Get()] { return raw->bestScore; }, [raw = self.Get()](int v) { raw->SetBestValue(v); },
                            best, COUNT_SECONDS)
                ->SetTarget(self.Get())
                ->OnComplete([self] {
                    if (!self) return;
                    if (self->buttonShare) DOScale(self->buttonShare->transform, 1.0f, 1.0f);
                    self->CancelInvoke();
                });
        };
        if (txtScore)
            DOScale(txtScore->transform(), 1.0f, GROW_SECONDS)->OnComplete(count);
        else
            count();
        PopupKeys::Open(10);
        return;
    }
    if (closing) return;
    closing = true;
    auto closed = [self] {
        if (!self) return;
        self->closing = false;
        // Scales of 0 and a value of 0 are what the next opening grows and counts from; without
        // this reset the parts would already stand at full size.
        for (GameObject* o : {self->buttonShare, self->buttonClose, self->txt})
            if (o) o->transform.localScale = {0, 0, 0};
        if (self->txtScore) self->txtScore->transform().localScale = {0, 0, 0};
        self->SetBestValue(0);
        if (self->blackImage) self->blackImage->gameObject().SetActive(false);
        if (self->frame) self->frame->SetActive(false);
        PopupKeys::Close(10, 2);  // the game-over screen is under it
        GameOver::InterstitialRule();
    };
    // Without a panel there is nothing to pop, so the closing steps run at once.
    if (frame)
        Pop(frame->transform, 1.1f, closed);
    else
        closed();
}

void HighScore::CloseButton() { SetActive(false, 0); }

void HighScore::ShareButton() {
    if (ShareNativeManager::Instance) ShareNativeManager::Instance->ShareNative(true);
}
