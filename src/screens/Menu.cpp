/*
 * Plays the menu's entrance and exit as overlapping tweens whose delays set their order. Start
 * clears isEndEffect, and EffectIn sets it again once the last button has grown in. EffectOut
 * sends the elements away and then fades over to the play scene. Both directions ask AllModes
 * whether the three extra mode buttons take part.
 */
#include "screens/Menu.h"

#include "ads/AdNetController.h"
#include "board/Data.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/Canvas.h"
#include "platform/render/RenderTweens.h"
#include "platform/time/Shortcuts.h"
#include "platform/time/TweenEngine.h"
#include "play/SceneNames.h"
#include "presentation/FadeToScene.h"

namespace {
/// Scales the element to `to` over `seconds` after `delay`.
TweenPtr ScaleTo(RectTransform* rect, float to, float seconds, float delay, Ease ease) {
    // Missing elements are skipped, and the null result is why callers test it before chaining an
    // ease or a callback.
    if (!rect) return nullptr;
    return DOScale(rect->transform(), to, seconds)->SetDelay(delay)->SetEase(ease);
}

/// Moves the element's anchored x to `x` over `seconds` after `delay` (default ease).
void MoveXTo(RectTransform* rect, float x, float seconds, float delay) {
    // The y is read when the call is made, not when the delay ends, so the tween aims at the
    // height the element has now.
    if (rect) DOAnchorPos(rect, {x, rect->anchoredPosition.y}, seconds)->SetDelay(delay);
}

/// Moves the element's anchored y to `y` over `seconds` after `delay`.
TweenPtr MoveYTo(RectTransform* rect, float y, float seconds, float delay) {
    if (!rect) return nullptr;
    return DOAnchorPos(rect, {rect->anchoredPosition.x, y}, seconds)->SetDelay(delay);
}

}  // namespace

bool Menu::AllModes() { return Data::countHelp > 0; }

void Menu::Start() {
    StartMusicAndFrameRate();
    isEndEffect = false;
    EffectIn();
    if (AdNetController* ads = AdNetController::instance) ads->HideBanner();
}

void Menu::EffectIn() {
    if (TweenPtr t = MoveYTo(character, 0, 0.8f, 0)) t->SetEase(Ease::OutBack);
    MoveYTo(top, -160, 0.5f, 0.2f);
    MoveYTo(bottom, 0, 0.3f, 0.2f);
    ScaleTo(title, 1, 0.8f, 0.3f, Ease::OutBack);
    const bool all = AllModes();
    for (RectTransform* other : {buttonRotate, button1010, buttonBomb})
        if (other) other->gameObject().SetActive(all);
    if (all) {
        ScaleTo(buttonRotate, 1, 0.8f, 0.7f, Ease::OutBack);
        MoveXTo(buttonRotate, 155, 0.6f, 0.9f);
        ScaleTo(button1010, 1, 0.8f, 0.5f, Ease::OutBack);
        ScaleTo(buttonBomb, 1, 0.8f, 0.7f, Ease::OutBack);
        MoveXTo(buttonBomb, -155, 0.6f, 0.9f);
    }
    // The height depends on the same test as the other mode buttons: one position leaves room for
    // them, the other is for standing alone.
    if (button88) button88->anchoredPosition = {0, all ? Y_88_ALL : Y_88_ALONE};
    ScaleTo(button88, 1, 0.6f, 0.5f, Ease::OutBack);
    ScaleTo(buttonRank, 1, 0.3f, 0.8f, Ease::OutBack);
    ScaleTo(buttonRate, 1, 0.3f, 1.0f, Ease::OutBack);
    ScaleTo(buttonShare, 1, 0.3f, 1.2f, Ease::OutBack);
    Ref<Menu> self(this);
    auto ready = [self] {
        if (self) self->isEndEffect = true;
    };
    // The settings button finishes last, at 1.4 + 0.3 = 1.7 s; the mode buttons and Share are done
    // by 1.5 s. Without it a timer of the same length steps in, so isEndEffect still becomes true.
    if (TweenPtr last = ScaleTo(buttonSetting, 1, 0.3f, 1.4f, Ease::OutBack))
        last->OnComplete(ready);
    else
        TweenEngine::DelayedCall(1.7f, ready)->SetTarget(this);
}

void Menu::EffectOut() {
    for (RectTransform* round : {buttonRank, buttonRate, buttonShare, buttonSetting})
        ScaleTo(round, 0, 0.6f, 0, Ease::InBack);
    // The side buttons leave outwards, from x 155 to 355 and from -155 to -355, while they shrink.
    // When the modes are locked these buttons are inactive and need no exit.
    if (AllModes()) {
        ScaleTo(buttonRotate, 0, 0.4f, 0, Ease::InBack);
        MoveXTo(buttonRotate, 355, 0.4f, 0);
        ScaleTo(button1010, 0, 0.6f, 0, Ease::InBack);
        ScaleTo(buttonBomb, 0, 0.4f, 0, Ease::InBack);
        MoveXTo(buttonBomb, -355, 0.4f, 0);
    }
    ScaleTo(button88, 0, 0.8f, 0.3f, Ease::InBack);
    // Starts at 0.4 s and takes 1 s, so the character ends at 1.4 s together with the title; the 8
    // × 8 button is gone at 1.1 s.
    if (character) {
        DOScale(character->transform(), 2, 1)->SetDelay(0.4f);
        DOAnchorPos(character, {-700, -315}, 1)->SetDelay(0.4f);
    }
    ScaleTo(title, 0, 1, 0.4f, Ease::InBack);
    Ref<Menu> self(this);
    TweenEngine::DelayedCall(FADE_DELAY, [self] {
        if (self) FadeToScene(self->blackIn, SceneNames::GAME_PLAY);
    })->SetTarget(this);
}
