/*
 * Carries the behaviour that the start scene and the mode menu share: one accepted mode choice,
 * the back key and the round buttons. GotoGame does nothing until `isEndEffect` is true, then
 * lowers it, puts the mode into Data and schedules the subclass's EffectOut. `Data::idPopup` links
 * the pop-ups to the back key: SettingClick sets it and BackKey reads it to decide what to close.
 */
#include "screens/ModeScreen.h"

#include "audio/MusicManager.h"
#include "board/Data.h"
#include "online/DataServer.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/StateDump.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Canvas.h"
#include "platform/time/TweenEngine.h"
#include "screens/PopupKeys.h"
#include "screens/Setting.h"
#include "share/ShareNativeManager.h"

ModeScreen* ModeScreen::instance = nullptr;

namespace {
/// The mode buttons that show, by mode number, for the dump.
nlohmann::ordered_json VisibleModes(const ModeScreen& s) {
    // A button under a hidden parent counts as hidden too, because activeInHierarchy is tested.
    // With just the 8 × 8 button showing the result is [8].
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    const std::pair<RectTransform*, int> buttons[] = {
        {s.button88, 8}, {s.buttonRotate, 9}, {s.button1010, 10}, {s.buttonBomb, 11}};
    for (const auto& [rect, mode] : buttons)
        if (rect && rect->gameObject().activeInHierarchy()) out.push_back(mode);
    return out;
}
}  // namespace

void ModeScreen::Awake() {
    ClaimSingleInstance(instance, this);
    Data::InitStatic();
    // The callback looks the screen up when a dump is taken instead of holding `this`, so it
    // yields null when no screen is live.
    StateDump::Register("menu", [] {
        const ModeScreen* s = ModeScreen::instance;
        if (!s) return nlohmann::ordered_json(nullptr);
        return nlohmann::ordered_json{{"isEndEffect", s->isEndEffect}, {"modes", VisibleModes(*s)}};
    });
}

ModeScreen::~ModeScreen() { ReleaseSingleInstance(instance, this); }

void ModeScreen::StartMusicAndFrameRate() {
    if (MusicManager* music = MusicManager::instance) music->PlayBackground();
    Time::SetTargetFrameRate(60);
}

void ModeScreen::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) BackKey();
}

void ModeScreen::BackKey() {
    const int id = Data::idPopup;
    // ResumeButton also resets the id to 0, so the next press falls through to Quit. Id 6 is
    // swallowed below without any action.
    if (id == 1) {
        if (Setting::instance) Setting::instance->ResumeButton();
        return;
    }
    if (id == 6 || PopupKeys::LeaderBoardBack(id)) return;
    Log::Info("Back key: quitting");
    Application::Quit();
}

void ModeScreen::OnApplicationPause(bool paused) {
    if (!paused && !Data::isAllowShowVideo) Data::isAllowShowVideo = true;
}

void ModeScreen::GotoGame(int typeBlock) {
    if (!isEndEffect) return;
    // Lowered before the delay starts, so a second tap within the 0.4 s can neither change the
    // mode nor schedule another EffectOut.
    isEndEffect = false;
    Data::idTypeGame = typeBlock;
    Data::Init();
    Ref<ModeScreen> self(this);
    TweenEngine::DelayedCall(CHOICE_DELAY, [self] {
        if (self) self->EffectOut();
    })->SetTarget(this);
}

void ModeScreen::SettingClick() {
    // Setting::SetActive does not touch the id, so it has to be set here for BackKey to find the
    // pop-up.
    Data::idPopup = 1;
    if (Setting::instance) Setting::instance->SetActive(true);
}

void ModeScreen::RateClick() {
    if (ShareNativeManager::Instance) ShareNativeManager::Instance->OpenRateGame();
}

void ModeScreen::LeaderBoardClick() {
    if (DataServer::instance) DataServer::instance->Request(2);
}

void ModeScreen::ShareClick() {
    if (ShareNativeManager::Instance) ShareNativeManager::Instance->ShareNative(false);
}
