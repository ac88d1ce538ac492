/*
 * Drives the play scene's score displays and opens the settings pop-up. A count is a tween that
 * reads the running value and writes its steps through the matching setter, so number and text
 * change together. The settings action works through shared flags in Data.
 */
#include "screens/GamePlayUI.h"

#include <string>

#include "board/Data.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/render/Renderer.h"
#include "platform/time/TweenEngine.h"
#include "play/Manager.h"
#include "screens/Setting.h"
#include "store/PlayerPrefs.h"

GamePlayUI* GamePlayUI::instance = nullptr;

void GamePlayUI::Awake() { ClaimSingleInstance(instance, this); }

GamePlayUI::~GamePlayUI() { ReleaseSingleInstance(instance, this); }

void GamePlayUI::SetScoreValue(int value) {
    score = value;
    if (txtScore) txtScore->text = std::to_string(value);
}

void GamePlayUI::SetBestValue(int value) {
    bestScore = value;
    if (txtBest) txtBest->text = std::to_string(value);
}

void GamePlayUI::SetScore(int target) {
    TweenEngine::To([this] { return score; }, [this](int v) { SetScoreValue(v); }, target, COUNT_SECONDS)->SetTarget(this);
}

void GamePlayUI::SetBest(int target) {
    TweenEngine::To([this] { return bestScore; }, [this](int v) { SetBestValue(v); }, target, COUNT_SECONDS)
        ->SetTarget(this);
}

void GamePlayUI::ResetScore() {
    // Start and target of the best's count become equal here: with 500 stored it runs from 500 to
    // 500, so no counting is seen.
    bestScore = Data::ReadBestScore();
    SetScore(0);
    SetBest(bestScore);
}

void GamePlayUI::SettingClick() {
    // Both flags are set below before the pop-up opens, so a second tap stops here until they are
    // cleared.
    if (Data::isPauseGame || Data::isPlayEffect) return;
    // Not during the intro: the start of the game would clear the flags under an open pop-up.
    if (Manager::instance && !Manager::instance->IsGameLoaded()) return;
    Data::isPlayEffect = true;
    Data::idPopup = 1;
    Data::isPauseGame = true;
    if (Setting::instance) Setting::instance->SetActive(true);
}
