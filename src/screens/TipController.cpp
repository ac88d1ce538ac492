/*
 * Shows a one-time explanation for two game types, 9 (timed) and 11 (bomb). Start picks the
 * pictures for the type, IsDue tells whether its seen flag is still unset, and SetActive opens or
 * closes the panel. Opening sets that flag in Data and in PlayerPrefs, so IsDue turns false at
 * that moment.
 */
#include "screens/TipController.h"

#include "board/Data.h"
#include "items/TimeCount.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/SingleInstance.h"
#include "platform/render/UI.h"
#include "presentation/Pop.h"
#include "screens/PopupKeys.h"
#include "store/PlayerPrefs.h"

TipController* TipController::instance = nullptr;

void TipController::Awake() { ClaimSingleInstance(instance, this); }

TipController::~TipController() { ReleaseSingleInstance(instance, this); }

void TipController::Start() {
    const bool timed = Data::idTypeGame == 9, bomb = Data::idTypeGame == 11;
    // For any type other than 9 and 11 both images keep the sprites they already have.
    if (icon && (timed || bomb)) icon->sprite = timed ? timeIcon : bombIcon;
    if (txt && (timed || bomb)) txt->sprite = timed ? timeTxt : bombTxt;
    // Sized after the sprites are chosen, since the native size follows the sprite in use.
    for (Image* image : {icon, txt})
        if (image) image->SetNativeSize();
}

bool TipController::IsDue() {
    return (Data::idTypeGame == 9 && !Data::isTipTime) || (Data::idTypeGame == 11 && !Data::isTipBoomb);
}

bool TipController::IsOpen() const { return frame && frame->activeSelf(); }

void TipController::SetActive(bool isActive) {
    if (isActive) {
        if (blackImage) blackImage->gameObject().SetActive(true);
        if (frame) {
            frame->SetActive(true);
            Pop(frame->transform);
        }
        PopupKeys::Open(11);
        // Seen once is seen: the flag is stored as the tip opens, even if it is closed at once.
        if (Data::idTypeGame == 9) {
            Data::isTipTime = true;
            Utilities::PlayerPrefs::SetBool(Data::KEY_TIP_TIME, true);
        } else if (Data::idTypeGame == 11) {
            Data::isTipBoomb = true;
            Utilities::PlayerPrefs::SetBool(Data::KEY_TIP_BOOMB, true);
        }
        Utilities::PlayerPrefs::Flush();
        if (TimeCount::instance) TimeCount::instance->PauseTime(true);
        return;
    }
    // With no panel showing there is no pop to wait for: the id is released at once and the clock
    // is left as it is.
    if (!IsOpen()) {
        PopupKeys::Close(11, 0);
        return;
    }
    Ref<TipController> self(this);
    Pop(frame->transform, 1.1f, [self] {
        if (!self) return;
        if (self->blackImage) self->blackImage->gameObject().SetActive(false);
        if (self->frame) self->frame->SetActive(false);
        // The id is held until the pop has ended, so 11 stays the current pop-up while the panel
        // can be seen. The clock does not wait for this.
        PopupKeys::Close(11, 0);
    });
    if (TimeCount::instance) TimeCount::instance->PauseTime(false);
}
