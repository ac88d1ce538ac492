#include "screens/LoadingMyScene.h"

#include "board/Data.h"
#include "platform/core/SceneManager.h"
#include "platform/time/TweenEngine.h"
#include "play/SceneNames.h"

void LoadingMyScene::Start() {
    StartMusicAndFrameRate();
    isEndEffect = true;
    // Only for this run: the stored progress is left as it is.
    Data::countHelp = 4;
    GotoGame(10);
}

void LoadingMyScene::EffectOut() {
    TweenEngine::DelayedCall(1e-6f, [] { SceneManager::LoadScene(SceneNames::GAME_PLAY); })->SetTarget(this);
}
