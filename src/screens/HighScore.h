#pragma once
#include "platform/core/Component.h"

class GameObject;
class Image;
class SkeletonGraphic;
class Text;

/// The best-score screen: a celebration over a shade, the new best counting up from 0, Share
/// and Close.
class HighScore : public Component {
public:
    /// The celebration; its animation "animation" plays once per opening.
    SkeletonGraphic* mSkeletonGraphic = nullptr;
    /// The screen's panel.
    GameObject* frame = nullptr;
    /// Share button, Close button and caption; they grow in at every opening.
    GameObject* buttonShare = nullptr;
    GameObject* buttonClose = nullptr;
    GameObject* txt = nullptr;
    /// Full-screen shade behind the panel.
    Image* blackImage = nullptr;
    /// The best-score screen of the running play scene.
    static HighScore* instance;
    /// Shows the best score.
    Text* txtScore = nullptr;
    /// Value currently displayed.
    int bestScore = 0;

    void Awake() override;
    ~HighScore() override;

    int Best() const { return bestScore; }
    /// Stores the value and shows it as decimal digits.
    void SetBestValue(int value);

    /// Opens the screen counting up to `best`, or closes it (the value is then not used).
    void SetActive(bool isActive, int best);
    void CloseButton();
    void ShareButton();
    /// One tick of the count.
    void StepTime();

    /// The panel is showing.
    bool IsOpen() const;

    /// Seconds the caption, the Close button and the score text take to grow in.
    static constexpr float GROW_SECONDS = 2.0f;
    /// Seconds of the count from 0 to the best.
    static constexpr float COUNT_SECONDS = 1.0f;

private:
    /// The closing pop runs; a second close (a double tap, the back key) would run the
    /// advertisement rule twice.
    bool closing = false;
};
