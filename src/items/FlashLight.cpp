/*
 * Repeats a light sweep: each one switches the cell masks on, moves the light and, on arrival,
 * puts it back and switches the masks off.
 */
#include "items/FlashLight.h"

#include "board/Cells.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/time/Shortcuts.h"

void FlashLight::Awake() {
    if (!mTransform) mTransform = &transform();
}

void FlashLight::Start() {
    Ref<FlashLight> self(this);
    // The 15 s period leaves about 11 s of rest after each 4 s move.
    InvokeRepeating([self] {
        if (self) self->LaunchProjectile();
    }, 4, 15);
}

void FlashLight::LaunchProjectile() {
    if (!mTransform) return;
    if (Cells* cells = Cells::instance) cells->SetSpriteMask(true);
    Ref<FlashLight> self(this);
    DOMove(*mTransform, END_POINT, 4)->OnComplete([self] {
        if (!self) return;
        self->mTransform->SetPosition(REST_POINT);
        if (Cells* cells = Cells::instance) cells->SetSpriteMask(false);
    });
}
