#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Sprite.h"

class Button;
class GameObject;
class HiScore;
class Image;
class InputField;
struct Player;

/// The leaderboard pop-up of a scene: opens dimmed with a loading indicator while the score
/// submission runs, then pops up the panel with the mode's title, the top list and the player's
/// own row, or the no-connection notice. From the panel the player renames themselves. Every
/// third opening, and every opening after that until the game-over screen closes, shows a
/// full-screen advertisement first.
class LeaderBoard : public Component {
public:
    /// The live instance of the loaded scene.
    static LeaderBoard* instance;
    /// The rows top to bottom; the last is the player's own.
    std::vector<HiScore*> hiScores;
    /// The panel with title, rows and the rename controls.
    GameObject* Frame = nullptr;
    /// The no-connection notice.
    GameObject* noti = nullptr;
    /// The loading indicator.
    GameObject* loadingObject = nullptr;
    /// Opens the rename controls.
    GameObject* renameButton = nullptr;
    /// The dimming layer behind the pop-up; shown by activating it.
    Image* imageShadow = nullptr;
    /// Confirms a new name, and its picture.
    Button* okRename = nullptr;
    Image* imgOkRename = nullptr;
    /// The name being edited.
    InputField* inputField = nullptr;
    /// Pop-up id of what is under the leaderboard: the id current when it opened, or of a screen
    /// that opened under it since; restored when it closes, if the id is still its own.
    int idPopupPre = 0;
    /// Titles of the classic 8 × 8, classic 10 × 10, bomb and timed modes.
    SpritePtr title88, title1010, titleBomb, titleTime;
    /// Shows the chosen title at its native size.
    Image* title = nullptr;
    /// Once set, every opening shows a full-screen advertisement; the game-over screen clears it.
    bool activeProtectDatabase = false;
    /// Rank colours of the player's row: ranks 1 to 3, and the others.
    Color yellowFont{1, 0.84f, 0.25f, 1};
    Color grayFont{0.72f, 0.72f, 0.8f, 1};

    /// Openings so far; each Show starts a new visit that a late reply of an earlier one leaves alone.
    int visit = 0;

    void Awake() override;
    ~LeaderBoard() override;

    /// Opens in the loading state (with the advertisement pacing).
    void Show();
    /// Fills the rows from a reply and pops up the panel. playerIDAvatar is not used.
    void SetData(const std::vector<Player>& list, int scorePlayer, int playerPos, int playerIDAvatar,
                 const std::string& idplayer);
    /// Closes the leaderboard; the pop-up id goes back to what it was at the opening.
    void Hide();
    /// Shows or closes the no-connection notice.
    void SetActiveNoti(bool isActive);
    /// Shows or hides the loading indicator.
    void SetActiveLoading(bool isActive);
    /// Opens or closes the rename controls.
    void SetActiveRename(bool isActive);
    /// The name input changed: OK takes a name of 3 or more UTF-16 code units that the score
    /// server accepts (ScoreRules::IsValidPlayerName: no control or invisible format characters).
    void ChangeValueInput();
    /// Confirms the name in the input.
    void OKRename();

    /// Whether the leaderboard is on screen (from its opening until its closing pop ends).
    bool IsOpen() const;
    /// Whether the reply of `visitNumber` may still fill the screen: it is that visit, and the
    /// screen still waits in its loading state.
    bool IsWaiting(int visitNumber) const { return waiting && visitNumber == visit; }
    /// Length of a UTF-8 text in UTF-16 code units.
    static int Utf16Length(const std::string& text);

    /// Fewest UTF-16 code units of a name.
    static constexpr int MIN_NAME = 3;
    /// Most characters a name may have when typed or pasted.
    static constexpr int MAX_NAME = 20;

private:
    /// The screen waits for the reply of the current visit.
    bool waiting = false;
    /// Puts back the saved pop-up id when the current one is still the leaderboard's.
    void RestorePopupId() const;
    HiScore* OwnRow() const { return hiScores.empty() ? nullptr : hiScores.back(); }
    void ShowFullScreenAd();
};
