/*
 * Runs the revive dialog. Show stops the clock, swaps the background music for the dialog's own
 * track and turns on the shade and the panel under pop-up id 7; Hide takes these back. Both
 * buttons go through Hide, then either start a rewarded video or end the game. They share one
 * gate, Data::idPopup: a press counts only while it still reads 7.
 */
#include "screens/SaveMe.h"

#include "ads/AdNetController.h"
#include "audio/MusicManager.h"
#include "board/Data.h"
#include "items/TimeCount.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SingleInstance.h"
#include "platform/render/UI.h"
#include "play/Manager.h"
#include "presentation/Pop.h"
#include "screens/PopupKeys.h"

SaveMe* SaveMe::instance = nullptr;

void SaveMe::Awake() { ClaimSingleInstance(instance, this); }

SaveMe::~SaveMe() { ReleaseSingleInstance(instance, this); }

bool SaveMe::IsOpen() const { return Frame && Frame->activeSelf(); }

void SaveMe::Show() {
    if (TimeCount::instance) TimeCount::instance->PauseTime(true);
    if (MusicManager* music = MusicManager::instance) {
        music->Pause(music->audioSourceBG);
        music->Play(music->audioSourceSave, 1);
    }
    if (imageShadow) imageShadow->gameObject().SetActive(true);
    if (Frame) {
        Frame->SetActive(true);
        Pop(Frame->transform);
    }
    PopupKeys::Open(7);
}

void SaveMe::Hide() {
    if (TimeCount::instance) TimeCount::instance->PauseTime(false);
    if (MusicManager* music = MusicManager::instance) {
        music->Pause(music->audioSourceSave);
        music->Play(music->audioSourceBG, 1);
    }
    if (Frame) {
        // The pop outlives this call and may outlive the object, so the callback holds a Ref and
        // gives up when its target has gone.
        Ref<SaveMe> self(this);
        Pop(Frame->transform, 1.1f, [self] {
            if (!self) return;
            if (self->imageShadow) self->imageShadow->gameObject().SetActive(false);
            if (self->Frame) self->Frame->SetActive(false);
        });
    } else if (imageShadow) {
        // Without a panel there is no animation to wait for, so the shade goes off at once.
        imageShadow->gameObject().SetActive(false);
    }
    // The id is released here and not in the callback, so the buttons are already dead while the
    // panel is still animating and IsOpen still returns true.
    PopupKeys::Close(7, 0);
}

void SaveMe::ButtonOK() {
    // A second press during the closing pop must not start a second video.
    if (Data::idPopup != 7) return;
    // Must come before the pause below: Hide restarts the clock, and a pause set earlier would be
    // undone.
    Hide();
    AdNetController* ads = AdNetController::instance;
    if (ads && ads->isLoadedVideolAdNet) {
        // The clock waits through the video too; the revive starts it again.
        if (TimeCount::instance) TimeCount::instance->PauseTime(true);
        ads->ShowReward();
    } else {
        // Without a video the game would wait for a close that never comes.
        Log::Warning("SaveMe: no rewarded video to play; the game ends");
        if (Manager* m = Manager::instance) {
            m->SetTxtEnd(true, true);
            m->GameOverFunction();
        }
    }
}

void SaveMe::ButtonNoThank() {
    // Once either button has closed the offer, the other does nothing, so the game is not ended a
    // second time.
    if (Data::idPopup != 7) return;
    Hide();
    if (Manager* m = Manager::instance) {
        m->SetTxtEnd(true, true);
        m->GameOverFunction();
    }
}
