#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Camera;
class GameObject;
class Image;
class SkeletonGraphic;
class Transform;

/// The play controller of the play scene: runs the intro, then starts the game.
class Manager : public Component {
public:
    /// The play controller of the loaded play scene.
    static Manager* instance;

    /// Converts touch positions to world positions.
    Camera* cameraMain = nullptr;
    /// Score of the current game.
    int score = 0;
    /// Best score of the current mode.
    int bestScore = 0;
    /// The revive has been offered in this game.
    bool isSaveMe = false;
    /// This game has raised the best score.
    bool isHighScore = false;
    /// Black cover that fades out at the scene start.
    Image* blackOut = nullptr;
    /// The board's frame, slid into place by the intro.
    Transform* board = nullptr;
    /// The tray: parent of the waiting pieces.
    Transform* bot = nullptr;
    /// Shown only in the bomb mode.
    GameObject* boomLayer = nullptr;
    /// Decorations above and below the board.
    SkeletonGraphic* mSkeletonGraphicTop = nullptr;
    SkeletonGraphic* mSkeletonGraphicBot = nullptr;
    SkeletonGraphic* mSkeletonGraphicBot2 = nullptr;
    /// Anchored position of the bottom decoration, read at start.
    Vec2 initTopPos;

    void Awake() override;
    void Start() override;
    ~Manager() override;

    /// true: unfreeze the top and bottom decorations and restart their loop; false: freeze them.
    void PlaySkeletonGraphic(bool isPlay);
    /// The intro: the black cover fades, then the board and the tray slide in.
    void EffectIn();
    /// Chooses how the game begins once the intro has run.
    void LoadScene();

    /// Seconds from the scene start to LoadScene on a board of side n.
    static float LoadDelay(int n) { return static_cast<float>(n - 1) * 0.1f + 1.5f; }
};
