#pragma once
#include "platform/core/Component.h"
#include "platform/render/Sprite.h"
#include "platform/time/Tween.h"

class GameObject;
class Image;
class Text;

/// The game-over screen: the mode's title, the final score and the best score counting up with
/// ticks, and Replay, Home, Rank, Rate and Share. After a new best it opens the best-score screen.
class GameOver : public Component {
public:
    /// Shows the score.
    Text* txtScore = nullptr;
    /// Shows the best score.
    Text* txtHighScore = nullptr;
    /// The game-over screen of the running play scene.
    static GameOver* instance;
    /// Score value currently displayed.
    int score = 0;
    /// Best value currently displayed.
    int bestScore = 0;
    /// The screen's panel.
    GameObject* frame = nullptr;
    /// The dark backdrop behind the panel, shown with it: the header and the emptied play area
    /// do not show around the card.
    Image* imageShadow = nullptr;
    /// Title pictures of the classic 8 × 8, classic 10 × 10, bomb and timed modes.
    SpritePtr title88, title1010, titleBomb, titleTime;
    /// Where the title picture is shown.
    Image* title = nullptr;

    void Awake() override;
    ~GameOver() override;

    int Score() const { return score; }
    /// Stores the value and shows it as decimal digits.
    void SetScoreValue(int value);
    int Best() const { return bestScore; }
    void SetBestValue(int value);

    /// Opens (with the new-best flag) or closes the screen.
    void SetActive(bool isActive, bool isHigh);
    /// Counts the displayed score to `target` over 2 s, ticking.
    void SetScore(int target);
    /// Counts the displayed best to `target` over 2 s.
    void SetBest(int target);
    /// Counts both displays down to 0 over 2 s.
    void ResetScore();
    /// One tick of a count.
    void StepTime();

    /// Replay: a new game in the running scene.
    void ReSetButton();
    /// Home: fades to black and leaves for the menu.
    void HomeButton();
    void RankButton();
    void RateButton();
    void ShareButton();

    /// The panel is showing.
    bool IsOpen() const;

    /// The end-of-game advertisement rule: show an interstitial when one is due, otherwise make
    /// the next end of a game show one.
    static void InterstitialRule();

    /// Seconds between two ticks of a count.
    static constexpr float TICK_SECONDS = 0.287f;
    /// Seconds of every count.
    static constexpr float COUNT_SECONDS = 2.0f;
    /// Seconds from the opening to the best-score screen after a new best.
    static constexpr float NEW_BEST_DELAY = 2.5f;

private:
    TweenPtr scoreCount, bestCount;
    /// The closing pop runs: a second tap on Replay would start a second new game.
    bool closing = false;
    void CountScore(int target, bool tick);
    void CountBest(int target);
    void OpenHighScoreLater();
};
