#pragma once
#include "platform/core/Component.h"

class GameObject;
class Image;

/// The settings pop-up: the sound and music switches, and resume, home, reset, leaderboard,
/// rate, policy, share and exit. One per scene; each scene shows the buttons that make sense
/// there (home and reset only over a game).
class Setting : public Component {
public:
    /// The mark on the sound switch that shows sound is off.
    Image* sprSoundOff = nullptr;
    /// The mark on the music switch that shows music is off.
    Image* sprMusicOff = nullptr;
    /// Full-screen shade behind the panel; it also keeps touches off what lies under it.
    Image* blackImage = nullptr;
    /// The panel.
    GameObject* frame = nullptr;
    /// The pop-up of the running scene.
    static Setting* instance;

    void Awake() override;
    void Start() override;
    ~Setting() override;

    /// Opens (shade, panel, pop) or closes (pop, then shade and panel off) the pop-up. Over a
    /// timed game the clock stops while it is open. The opener sets the pop-up id and flags.
    void SetActive(bool isActive);
    /// Flips sound effects on or off; stored and flushed at once.
    void SoundButton();
    /// Flips the background music on or off; stored and flushed at once.
    void MusicButton();
    /// Unpauses the game, clears the pop-up id and closes the pop-up.
    void ResumeButton();
    /// Saves an unfinished game, closes the pop-up and fades to black into the menu.
    void HomeButton();
    /// Abandons the game for a new one and closes the pop-up.
    void ReSetButton();
    /// Opens the leaderboard.
    void RankButton();
    /// Opens the store page to rate the game.
    void RateButton();
    /// Opens the privacy policy page.
    void Policy();
    /// Shares a picture of the game.
    void ShareButton();
    /// Quits the app (which saves an unfinished game on its way out).
    void ExitButton();

    /// The panel is showing and not on its way out.
    bool IsOpen() const;

private:
    /// Shows each off mark exactly when its switch is off.
    void ShowMarks();
    /// The closing pop runs: the panel's buttons no longer act.
    bool closing = false;
    /// Home or Exit has been chosen; later presses are ignored.
    bool leaving = false;
};
