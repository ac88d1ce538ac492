/*
 * Drives the settings pop-up: two stored switches, the ways out of the pop-up, and a few buttons
 * that pass the request on to a manager. SetActive does the opening and closing, while the closing
 * flag covers the time the panel is still visible but on its way out. Home, reset and exit act
 * only when IsOpen holds. The pause flag and the pop-up id live in Data and are not touched by
 * SetActive, so the button handlers clear them themselves.
 */
#include "screens/Setting.h"

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "board/Data.h"
#include "items/TimeCount.h"
#include "online/DataServer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/StateDump.h"
#include "platform/render/UI.h"
#include "platform/time/TweenEngine.h"
#include "play/Manager.h"
#include "play/SceneNames.h"
#include "presentation/FadeToScene.h"
#include "presentation/Pop.h"
#include "store/PlayerPrefs.h"
#include "share/ShareNativeManager.h"

Setting* Setting::instance = nullptr;

namespace {
/// What the pop-up id names, for the dump.
const char* PopupName(int id) {
    switch (id) {
        case 0: return "none";
        case 1: return "settings";
        case 2: return "gameOver";
        case 3: return "leaderboard";
        case 4: return "leaderboardNotice";
        case 5: return "rename";
        case 7: return "saveMe";
        case 10: return "highScore";
        case 11: return "tip";
        default: return "unknown";
    }
}

bool Shown(const Image* mark) { return mark && mark->gameObject().activeSelf(); }

/// Stores a switch and writes the preference file at once.
void Store(const std::string& key, int value) {
    Utilities::PlayerPrefs::SetInt(key, value);
    Utilities::PlayerPrefs::Flush();
}

/// Saves the game of the play scene unless it is over (there is none in the other scenes).
void SaveUnfinishedGame() {
    Manager* m = Manager::instance;
    if (!m) return;
    // The best score is kept even when the game is over; only the saved game depends on
    // isGameOver.
    m->KeepBest();
    if (!Data::isGameOver) m->SaveGameData();
}
}  // namespace

void Setting::Awake() {
    // An object that does not get the claim stops here, so the dump entries are registered only by
    // the one that did.
    if (!ClaimSingleInstance(instance, this)) return;
    StateDump::Register("popup", [] { return nlohmann::ordered_json(PopupName(Data::idPopup)); });
    StateDump::Register("settings", [] {
        // The instance is looked up each time the dump is taken, not captured, so the entry does
        // not hold on to an object of an earlier scene. With no instance both marks read false.
        const Setting* s = Setting::instance;
        return nlohmann::ordered_json{{"isSound", Data::isSound},
                                      {"isMusic", Data::isMusic},
                                      {"soundOffMark", s && Shown(s->sprSoundOff)},
                                      {"musicOffMark", s && Shown(s->sprMusicOff)}};
    });
}

Setting::~Setting() { ReleaseSingleInstance(instance, this); }

void Setting::Start() { ShowMarks(); }

void Setting::ShowMarks() {
    if (sprSoundOff) sprSoundOff->gameObject().SetActive(Data::isSound <= 0);
    if (sprMusicOff) sprMusicOff->gameObject().SetActive(Data::isMusic <= 0);
}

// The panel object stays active until the closing pop ends, so activeSelf alone would still let a
// late press through.
bool Setting::IsOpen() const { return frame && frame->activeSelf() && !closing; }

void Setting::SetActive(bool isActive) {
    if (isActive) {
        ShowMarks();
        closing = false;
        if (blackImage) blackImage->gameObject().SetActive(true);
        if (frame) {
            frame->SetActive(true);
            Pop(frame->transform);
        }
        if (TimeCount::instance) TimeCount::instance->PauseTime(true);
        return;
    }
    // Only a panel that is showing gets the pop and restarts the clock. Closing a pop-up that is
    // already closed leaves the clock alone, which something else may be holding.
    if (frame && frame->activeSelf()) {
        closing = true;
        Ref<Setting> self(this);
        Pop(frame->transform, 1.1f, [self] {
            if (!self) return;
            self->closing = false;
            if (self->blackImage) self->blackImage->gameObject().SetActive(false);
            if (self->frame) self->frame->SetActive(false);
        });
        // Runs as the pop starts, not when it ends, so the clock is already going while the panel
        // leaves.
        if (TimeCount::instance) TimeCount::instance->PauseTime(false);
    } else if (blackImage) {
        blackImage->gameObject().SetActive(false);
    }
}

void Setting::SoundButton() {
    // A value above 0 counts as on, the same test ShowMarks uses: 1 becomes 0, and 0 becomes 1.
    // The flag changes before ShowMarks and Store, which both work from the new value.
    Data::isSound = Data::isSound > 0 ? 0 : 1;
    ShowMarks();
    Store(Data::KEY_SOUND, Data::isSound);
}

// The flag, the mark and the stored preference change even when there is no MusicManager; only the
// playback step is skipped then.
void Setting::MusicButton() {
    MusicManager* music = MusicManager::instance;
    if (Data::isMusic == 1) {
        Data::isMusic = 0;
        if (music && music->audioSourceBG && music->audioSourceBG->isPlaying()) music->audioSourceBG->Pause();
    } else {
        Data::isMusic = 1;
        if (music) music->PlayBackground();
    }
    ShowMarks();
    Store(Data::KEY_MUSIC, Data::isMusic);
}

// The pause flag and the id are cleared before the panel starts to close, so play can go on during
// the pop.
void Setting::ResumeButton() {
    Data::isPauseGame = false;
    Data::isPlayEffect = false;
    Data::idPopup = 0;
    SetActive(false);
}

void Setting::HomeButton() {
    if (!IsOpen() || leaving) return;
    // Home and Exit share this flag and nothing here clears it, so one accepted press of either
    // shuts out both for the rest of this object's life.
    leaving = true;
    SoundManager::resetSoundErase();
    // Earlier tweens are stopped before the closing pop and the fade begin; placed after them,
    // this call could stop those as well.
    TweenEngine::KillAll(false);
    // Has to happen before the change of scene, while the Manager that holds the game still
    // exists.
    SaveUnfinishedGame();
    // The tutorial left half done starts over at its first level: the menu offers only the
    // classic mode until it has been finished.
    if (Data::countHelp <= 3) Data::countHelp = 0;
    SetActive(false);
    // Outside the play scene there is no Manager, and the fade is started with no image of its
    // own.
    FadeToScene(Manager::instance ? Manager::instance->blackOut : nullptr, SceneNames::MENU);
}

void Setting::ReSetButton() {
    if (!IsOpen()) return;
    if (Manager* m = Manager::instance) m->ResetButton();
    // Cleared after the Manager's reset, so the new game starts unpaused whatever the reset did to
    // these flags.
    Data::isPauseGame = false;
    Data::isPlayEffect = false;
    Data::idPopup = 0;
    SetActive(false);
}

void Setting::RankButton() {
    if (DataServer::instance) DataServer::instance->Request(2);
}

void Setting::RateButton() {
    if (ShareNativeManager::Instance) ShareNativeManager::Instance->OpenRateGame();
}

void Setting::Policy() {
    if (ShareNativeManager::Instance) ShareNativeManager::Instance->PolicyGame();
}

void Setting::ShareButton() {
    if (ShareNativeManager::Instance) ShareNativeManager::Instance->ShareNative(false);
}

void Setting::ExitButton() {
    if (!IsOpen() || leaving) return;
    leaving = true;
    // The way out sends the app to the background first, which saves an unfinished game.
    Application::Quit();
}
