#pragma once
#include "platform/core/Component.h"

class Image;
class RectTransform;

/// What the start scene and the mode menu share: the same layout fields, the choice of a mode,
/// the round buttons, the back key and the return to the foreground. `Menu` animates its
/// elements in and out; `LoadingMyScene` goes straight into a game.
class ModeScreen : public Component {
public:
    /// Header strip, game title, footer strip and mascot picture.
    RectTransform* top = nullptr;
    RectTransform* title = nullptr;
    RectTransform* bottom = nullptr;
    RectTransform* character = nullptr;
    /// The four mode buttons: classic 8 × 8, bomb, timed ("rotate") and classic 10 × 10.
    RectTransform* button88 = nullptr;
    RectTransform* buttonBomb = nullptr;
    RectTransform* buttonRotate = nullptr;
    RectTransform* button1010 = nullptr;
    /// The round buttons: leaderboard, rate, share and settings.
    RectTransform* buttonRank = nullptr;
    RectTransform* buttonRate = nullptr;
    RectTransform* buttonShare = nullptr;
    RectTransform* buttonSetting = nullptr;
    /// Full-screen black cover of the exit fade.
    Image* blackIn = nullptr;
    /// The screen accepts a mode choice.
    bool isEndEffect = false;

    /// The screen of the running start or menu scene.
    static ModeScreen* instance;

    /// Reads the stored settings and resets the run flags.
    void Awake() override;
    ~ModeScreen() override;
    /// The back key, every frame.
    void Update() override;
    /// Back in the foreground: advertising is allowed again.
    void OnApplicationPause(bool paused) override;

    /// Chooses mode `typeBlock` and leaves for the play scene 0.4 s later; ignored until the
    /// screen accepts a choice, and after the first one.
    void GotoGame(int typeBlock);
    /// Animates out and loads the play scene.
    virtual void EffectOut() = 0;
    /// Opens the settings pop-up.
    void SettingClick();
    /// Opens the store page to rate the game.
    void RateClick();
    /// Opens the leaderboard.
    void LeaderBoardClick();
    /// Shares a picture of the game.
    void ShareClick();

    /// Seconds from an accepted choice to EffectOut.
    static constexpr float CHOICE_DELAY = 0.4f;

protected:
    /// What both scenes do once started: the background music, 60 frames per second.
    void StartMusicAndFrameRate();

private:
    /// The back key, by the pop-up on top; anything but a pop-up of this scene quits the app.
    void BackKey();
};
