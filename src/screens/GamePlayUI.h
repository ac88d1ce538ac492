#pragma once
#include "platform/core/Component.h"

class TextMesh;

/// The play scene's header: the score and the best score, which count to every new value over
/// 2 s, and the settings button's action.
class GamePlayUI : public Component {
public:
    /// Shows the score.
    TextMesh* txtScore = nullptr;
    /// Shows the best score.
    TextMesh* txtBest = nullptr;
    /// The score currently displayed (the count's running value).
    int score = 0;
    /// The best score currently displayed.
    int bestScore = 0;
    /// The header of the running play scene.
    static GamePlayUI* instance;

    void Awake() override;
    ~GamePlayUI() override;

    int Score() const { return score; }
    /// Stores the value and shows it as decimal digits.
    void SetScoreValue(int value);
    int Best() const { return bestScore; }
    void SetBestValue(int value);

    /// Counts the displayed score to `target` over 2 s.
    void SetScore(int target);
    /// Counts the displayed best to `target` over 2 s.
    void SetBest(int target);
    /// Reads the stored best; counts the score down to 0 and shows the stored best at once.
    void ResetScore();
    /// Opens the settings pop-up unless the game is paused or an effect runs.
    void SettingClick();

    /// Seconds of every count.
    static constexpr float COUNT_SECONDS = 2.0f;
};
