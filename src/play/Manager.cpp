#include "play/Manager.h"

#include "audio/SoundManager.h"
#include "board/Data.h"
#include "platform/anim/SkeletonGraphic.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/render/Canvas.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/UI.h"
#include "platform/time/Shortcuts.h"
#include "platform/time/TweenEngine.h"

Manager* Manager::instance = nullptr;

namespace {
RectTransform* RectOf(SkeletonGraphic* g) { return g ? g->gameObject().GetComponent<RectTransform>() : nullptr; }
}  // namespace

void Manager::Awake() {
    if (!ClaimSingleInstance(instance, this)) return;
    Time::SetTargetFrameRate(60);
}

Manager::~Manager() { ReleaseSingleInstance(instance, this); }

void Manager::Start() {
    // Decorations slide in from the edges after 0.1 s.
    RectTransform* top = RectOf(mSkeletonGraphicTop);
    RectTransform* bottom = RectOf(mSkeletonGraphicBot);
    RectTransform* bottom2 = RectOf(mSkeletonGraphicBot2);
    if (bottom) initTopPos = bottom->anchoredPosition;
    if (top) {
        top->gameObject().SetActive(true);
        top->anchoredPosition = {initTopPos.x, 0};
        DOAnchorPos(top, {0, -160}, 0.3f)->SetDelay(0.1f);
    }
    if (bottom) {
        bottom->anchoredPosition = {0, -208.5f};
        DOAnchorPos(bottom, {0, 0}, 0.3f)->SetDelay(0.1f);
    }
    if (bottom2) {
        bottom2->anchoredPosition = {0, -285.9f};
        DOAnchorPos(bottom2, {0, -131.6f}, 0.3f)->SetDelay(0.1f);
    }
    if (Data::idTypeGame == 11 && boomLayer) boomLayer->SetActive(true);
    score = 0;
    isSaveMe = false;
    isHighScore = false;
    PlaySkeletonGraphic(true);
    EffectIn();
    Ref<Manager> self(this);
    TweenEngine::DelayedCall(LoadDelay(Data::MATRIX_N), [self] {
        if (self) self->LoadScene();
    })->SetTarget(this);
}

void Manager::PlaySkeletonGraphic(bool isPlay) {
    for (SkeletonGraphic* g : {mSkeletonGraphicBot, mSkeletonGraphicTop}) {
        if (!g) continue;
        g->freeze = !isPlay;
        if (!isPlay) continue;
        if (TrackEntry* entry = g->state().SetAnimation(0, "animation", true)) entry->Complete = [](TrackEntry&) {};
    }
}

void Manager::EffectIn() {
    Ref<Manager> self(this);
    auto slide = [self] {
        if (!self) return;
        SoundManager::PlaySound("Down", 0.7f);
        if (self->board) DOMoveY(*self->board, 1.1f, 0.5f)->SetEase(Ease::OutBack);
        if (self->bot) DOMoveY(*self->bot, -4.04f, 0.5f)->SetEase(Ease::OutBack);
        if (self->blackOut) self->blackOut->gameObject().SetActive(false);
    };
    if (blackOut) {
        blackOut->gameObject().SetActive(true);
        DOFade(blackOut, 0.0f, 0.5f)->OnComplete(slide);
    } else {
        slide();
    }
}

void Manager::LoadScene() {
    // The deal, the saved game and the tutorial come here.
    Log::Info("hhh LoadScene mode " + std::to_string(Data::idTypeGame));
}
