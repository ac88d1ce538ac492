/*
 * Runs the game-over screen: it counts the shown score and best towards their targets, opens and
 * closes the panel, and answers its buttons. SetActive is the centre: opening picks the title for
 * the mode, pops the panel in and then either schedules the new-best screen or applies the
 * interstitial rule. Callbacks that run after a delay or an animation hold a Ref to the screen and
 * test it first, since the screen may be gone by then.
 */
#include "screens/GameOver.h"

#include <string>

#include "ads/AdNetController.h"
#include "audio/SoundManager.h"
#include "board/Data.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/render/RenderTweens.h"
#include "platform/render/UI.h"
#include "platform/time/TweenEngine.h"
#include "play/Manager.h"
#include "online/DataServer.h"
#include "play/SceneNames.h"
#include "presentation/FadeToScene.h"
#include "presentation/Pop.h"
#include "screens/HighScore.h"
#include "screens/LeaderBoard.h"
#include "share/ShareNativeManager.h"

GameOver* GameOver::instance = nullptr;

void GameOver::Awake() { ClaimSingleInstance(instance, this); }

GameOver::~GameOver() { ReleaseSingleInstance(instance, this); }

// Stays true while the panel is popping out, because the frame is hidden only at the end;
// ReSetButton therefore tests closing as well.
bool GameOver::IsOpen() const { return frame && frame->activeSelf(); }

// During a count, score holds the number on show, not the final one.
void GameOver::SetScoreValue(int value) {
    score = value;
    if (txtScore) txtScore->text = std::to_string(value);
}

void GameOver::SetBestValue(int value) {
    bestScore = value;
    if (txtHighScore) txtHighScore->text = std::to_string(value);
}

void GameOver::StepTime() { SoundManager::PlaySound("score", 0.8f); }

// The old count and its ticks are stopped first, or two tweens would write the same number and the
// ticks would overlap. The new count starts from the number on show: with 120 displayed and a
// target of 300 it runs from 120. CancelInvoke clears every repeating call of this component, not
// just the ticks.
void GameOver::CountScore(int target, bool tick) {
    if (scoreCount) scoreCount->Kill();
    CancelInvoke();
    if (tick) InvokeRepeating([this] { StepTime(); }, 0, TICK_SECONDS);
    Ref<GameOver> self(this);
    scoreCount = TweenEngine::To([this] { return score; }, [this](int v) { SetScoreValue(v); }, target, COUNT_SECONDS)
                     ->SetTarget(this)
                     ->OnComplete([self] {
                         if (self) self->CancelInvoke();
                     });
}

// Silent, as the score's count has the same length and already ticks.
void GameOver::CountBest(int target) {
    if (bestCount) bestCount->Kill();
    bestCount = TweenEngine::To([this] { return bestScore; }, [this](int v) { SetBestValue(v); }, target, COUNT_SECONDS)
                    ->SetTarget(this);
}

void GameOver::SetScore(int target) { CountScore(target, true); }

void GameOver::SetBest(int target) { CountBest(target); }

void GameOver::ResetScore() {
    CountScore(0, false);
    CountBest(0);
}

// With the flag false, the first call only sets it and shows no ad; the next call asks for one. A
// new best bypasses this rule, so it does not use up the free turn.
void GameOver::InterstitialRule() {
    if (!Data::isShowInterstitial) {
        Data::isShowInterstitial = true;
        return;
    }
    if (AdNetController* ads = AdNetController::instance) ads->ShowInterstitial();
}

void GameOver::OpenHighScoreLater() {
    Ref<GameOver> self(this);
    TweenEngine::DelayedCall(NEW_BEST_DELAY, [self] {
        if (!self) return;
        SoundManager::PlaySound("newbest", 0.6f);
        if (HighScore::instance) HighScore::instance->SetActive(true, self->bestScore);
    })->SetTarget(this);
}

void GameOver::SetActive(bool isActive, bool isHigh) {
    if (!isActive) {
        // Closing the game-over screen makes the next two leaderboard openings free again.
        if (LeaderBoard::instance) LeaderBoard::instance->activeProtectDatabase = false;
        if (frame) {
            // Set before the pop starts and cleared when it ends, so a second tap on Reset in
            // between is ignored.
            closing = true;
            Ref<GameOver> self(this);
            Pop(frame->transform, 1.1f, [self] {
                if (!self) return;
                self->closing = false;
                if (self->frame) self->frame->SetActive(false);
                if (self->imageShadow) self->imageShadow->gameObject().SetActive(false);
            });
        }
        if (isHigh) OpenHighScoreLater();
        return;
    }
    if (title) {
        const int mode = Data::idTypeGame;
        // Modes other than 11, 10 and 9 get the 8 x 8 title. The native size is taken after the
        // sprite changes, otherwise the new picture would be squeezed into the old one's size.
        title->sprite = mode == 11 ? titleBomb : mode == 10 ? title1010 : mode == 9 ? titleTime : title88;
        title->SetNativeSize();
    }
    if (frame) {
        closing = false;
        if (imageShadow) imageShadow->gameObject().SetActive(true);
        frame->SetActive(true);
        Pop(frame->transform);
    }
    if (isHigh)
        OpenHighScoreLater();
    else
        InterstitialRule();
}

void GameOver::ReSetButton() {
    if (closing || !IsOpen()) return;
    if (DataServer::instance) DataServer::instance->RequestUpdateName();
    if (Manager::instance) Manager::instance->RePlayButton();
    Data::isPauseGame = false;
    Data::isPlayEffect = false;
    Data::idPopup = 0;
    SetActive(false, false);
}

// Tweens are killed before the fade is requested; the other way round, a tween started for the
// fade would be killed too. Only an unfinished game is saved, so a finished one is not stored as a
// game to resume.
void GameOver::HomeButton() {
    TweenEngine::KillAll(false);
    Manager* m = Manager::instance;
    if (m && !Data::isGameOver) m->SaveGameData();
    FadeToScene(m ? m->blackOut : nullptr, SceneNames::MENU);
}

void GameOver::RankButton() {
    if (DataServer::instance) DataServer::instance->Request(2);
}

void GameOver::RateButton() {
    if (ShareNativeManager::Instance) ShareNativeManager::Instance->OpenRateGame();
}

void GameOver::ShareButton() {
    if (ShareNativeManager::Instance) ShareNativeManager::Instance->ShareNative(false);
}
