/*
 * Drives the leaderboard pop-up through its loading, list, notice and rename states. Show dims the
 * scene and starts a visit; SetData or SetActiveNoti then ends the waiting, and Hide closes the
 * panel through a pop whose callback does the cleanup. The current state is mirrored in
 * Data::idPopup as 3, 4 or 5, while idPopupPre keeps the id underneath for RestorePopupId.
 * Renaming stores the name in the settings first and then refreshes the rows that show it.
 */
#include "screens/LeaderBoard.h"

#include <algorithm>

#include "ScoreRules.h"

#include "ads/AdNetController.h"
#include "audio/SoundManager.h"
#include "board/Data.h"
#include "online/LeaderBoardData.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/SingleInstance.h"
#include "platform/io/DeviceId.h"
#include "platform/io/SettingsStore.h"
#include "platform/render/UI.h"
#include "presentation/Pop.h"
#include "screens/PopupKeys.h"
#include "screens/HiScore.h"

LeaderBoard* LeaderBoard::instance = nullptr;

namespace {
void SetShown(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
}  // namespace

void LeaderBoard::Awake() { ClaimSingleInstance(instance, this); }

LeaderBoard::~LeaderBoard() { ReleaseSingleInstance(instance, this); }

// Prefers the interstitial when one is loaded and otherwise asks for the video advertisement.
// Without an advertising controller nothing happens.
void LeaderBoard::ShowFullScreenAd() {
    AdNetController* ads = AdNetController::instance;
    if (!ads) return;
    if (ads->IsLoadedFullAdsAdNet())
        ads->ShowInterstitial();
    else
        ads->ShowFullVideoAds();
}

// Paces the advertisement before opening. From a countView of 0, two openings only raise it to 2;
// the third shows an advertisement, sets it back to 0 and sets activeProtectDatabase, so later
// openings take the first branch until that flag is cleared.
void LeaderBoard::Show() {
    if (activeProtectDatabase) {
        ShowFullScreenAd();
    } else if (Data::countView < 2) {
        ++Data::countView;
    } else {
        ShowFullScreenAd();
        Data::countView = 0;
        activeProtectDatabase = true;
    }
    if (imageShadow) imageShadow->gameObject().SetActive(true);
    SetShown(loadingObject, true);
    // A new number makes IsWaiting false for replies that belong to earlier visits.
    ++visit;
    waiting = true;
    // Opened again before the last visit closed: the id saved then is still the one under it.
    if (!PopupKeys::IsLeaderBoardId(Data::idPopup)) idPopupPre = Data::idPopup;
    Data::idPopup = 3;
}

void LeaderBoard::SetData(const std::vector<Player>& list, int scorePlayer, int playerPos, int,
                          const std::string& idplayer) {
    // Ends the wait, so IsWaiting turns down a further reply for the same visit.
    waiting = false;
    if (title) {
        // Modes other than 11, 10 and 9 fall back to the 8 × 8 title.
        const int mode = Data::idTypeGame;
        title->sprite = mode == 11 ? titleBomb : mode == 10 ? title1010 : mode == 9 ? titleTime : title88;
        title->SetNativeSize();
    }
    if (Frame) {
        Frame->SetActive(true);
        Pop(Frame->transform);
    }
    SetShown(loadingObject, false);
    SetShown(noti, false);
    if (HiScore* own = OwnRow()) {
        own->gameObject().SetActive(true);
        own->setStt(playerPos);
        // The name comes from the stored settings, with the one in memory as the default, and not
        // from the reply.
        own->setName(SettingsStore::GetString(Data::KEY_NAME_PLAYER, Data::namePlayer));
        own->setScore(scorePlayer);
        own->setIdPlayer(idplayer);
        if (own->txtStt) own->txtStt->color = playerPos <= 3 ? yellowFont : grayFont;
    }
    // The last row is the player's own, so it is left out: 11 rows and 50 entries fill 10 rows.
    // The check for an empty list keeps the unsigned size() - 1 from wrapping round to a huge
    // count.
    const size_t n = std::min(list.size(), hiScores.empty() ? 0 : hiScores.size() - 1);
    for (size_t i = 0; i < n; ++i) {
        HiScore* row = hiScores[i];
        if (!row) continue;
        row->gameObject().SetActive(true);
        row->setName(list[i].player_name);
        row->setScore(list[i].score);
        row->setIdPlayer(list[i].idplayer);
        // The server's rank when it sends one: tied players share it, as the own row shows.
        if (list[i].rank > 0) {
            row->setStt(list[i].rank);
            if (row->txtStt) row->txtStt->color = list[i].rank <= 3 ? yellowFont : grayFont;
        }
    }
}

// Waiting ends at once, so a reply arriving during the closing pop cannot fill the panel again.
// The layers are hidden and the pop-up id restored only when the pop has finished; until then
// IsOpen stays true.
void LeaderBoard::Hide() {
    waiting = false;
    Ref<LeaderBoard> self(this);
    auto closed = [self] {
        if (!self) return;
        SoundManager::PlaySound("dialog", 0.6f);
        if (self->imageShadow) self->imageShadow->gameObject().SetActive(false);
        SetShown(self->Frame, false);
        SetShown(self->loadingObject, false);
        SetShown(self->noti, false);
        self->RestorePopupId();
    };
    if (Frame)
        Pop(Frame->transform, 1.1f, closed);
    else
        closed();
}

// Showing the notice also ends the wait for a reply. On closing, the pop-up id goes back
// immediately, while the notice and the shade stay until the pop ends.
void LeaderBoard::SetActiveNoti(bool isActive) {
    if (isActive) {
        waiting = false;
        SetShown(noti, true);
        if (imageShadow) imageShadow->gameObject().SetActive(true);
        if (noti) Pop(noti->transform);
        Data::idPopup = 4;
        return;
    }
    Ref<LeaderBoard> self(this);
    auto closed = [self] {
        if (!self) return;
        SetShown(self->noti, false);
        if (self->imageShadow) self->imageShadow->gameObject().SetActive(false);
    };
    if (noti)
        Pop(noti->transform, 1.1f, closed);
    else
        closed();
    RestorePopupId();
}

bool LeaderBoard::IsOpen() const { return imageShadow && imageShadow->gameObject().activeSelf(); }

void LeaderBoard::RestorePopupId() const {
    // Only when the id is still the leaderboard's own: a screen that took it since keeps it.
    if (PopupKeys::IsLeaderBoardId(Data::idPopup)) Data::idPopup = idPopupPre;
}

void LeaderBoard::SetActiveLoading(bool isActive) { SetShown(loadingObject, isActive); }

// Both directions reload the input from Data::namePlayer, so an unconfirmed edit is dropped, and
// then recheck it so that the OK button matches the text.
void LeaderBoard::SetActiveRename(bool isActive) {
    if (inputField) {
        inputField->SetText(Data::namePlayer);
        ChangeValueInput();
        if (!isActive) inputField->EndEdit();
        inputField->gameObject().SetActive(isActive);
        if (isActive) inputField->Focus();
    }
    if (okRename) okRename->gameObject().SetActive(isActive);
    SetShown(renameButton, !isActive);
    // Opening takes id 5. Closing falls back to the panel's id 3, but only while the leaderboard
    // still holds the id, so another screen's id is not overwritten.
    if (isActive || PopupKeys::IsLeaderBoardId(Data::idPopup)) Data::idPopup = isActive ? 5 : 3;
}

// Counts lead bytes only, and expects valid UTF-8. For example, "aé😀" is 7 bytes and gives 1 + 1 +
// 2 = 4 units.
int LeaderBoard::Utf16Length(const std::string& text) {
    int units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        units += c >= 0xF0 ? 2 : 1;        // a code point above U+FFFF is a surrogate pair
    }
    return units;
}

void LeaderBoard::ChangeValueInput() {
    if (!inputField) return;
    // Three UTF-16 code units at least, and a name the score server stores: a name it refuses
    // would fail every later submission.
    const std::string& name = inputField->text();
    const bool ok = Utf16Length(name) >= MIN_NAME && ScoreRules::IsValidPlayerName(name);
    if (okRename) okRename->interactable = ok;
    if (imgOkRename) imgOkRename->color = ok ? Color::White() : Color{128.0f / 255, 128.0f / 255, 128.0f / 255, 1};
}

// Relies on ChangeValueInput having set the button's state: a disabled OK button means the name
// was refused. The new name must be in Data::namePlayer before the final SetActiveRename(false),
// which copies it back into the input.
void LeaderBoard::OKRename() {
    if (!inputField || (okRename && !okRename->interactable)) return;
    const std::string name = inputField->text();
    // An unchanged name is neither saved again nor flagged as changed.
    if (name != Data::namePlayer) {
        Data::hasChangednamePlayer = true;
        Data::namePlayer = name;
        SettingsStore::SetString(Data::KEY_NAME_PLAYER, name);
        SettingsStore::Save();
    }
    if (HiScore* own = OwnRow()) own->setName(Data::namePlayer);
    SetShown(loadingObject, true);
    SetShown(noti, false);
    if (Frame) {
        Frame->SetActive(true);
        Ref<LeaderBoard> self(this);
        Pop(Frame->transform, 1.1f, [self] {
            if (!self) return;
            SetShown(self->loadingObject, false);
            const std::string device = DeviceId::Get();
            // The player may also stand in the top list, so after the pop each row carrying this
            // device's id gets the new name, not just the last one.
            for (HiScore* row : self->hiScores)
                if (row && row->idplayer == device) row->setName(Data::namePlayer);
        });
    }
    SetActiveRename(false);
}
