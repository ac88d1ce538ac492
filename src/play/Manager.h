#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/time/Sequence.h"
#include "play/KeyboardPlay.h"

class AdNetController;
class Block;
class Camera;
class GameObject;
class Image;
class SkeletonGraphic;
class SpriteRenderer;
class Transform;
struct GameData;

/// The play controller of the play scene: runs the intro, starts the game, reads the touch every
/// frame and hands it to the touched piece, deals pieces, adds up the score and runs the continue
/// check after every deal and placement.
class Manager : public Component {
public:
    /// The play controller of the loaded play scene.
    static Manager* instance;

    /// Converts touch positions to world positions.
    Camera* cameraMain = nullptr;
    /// The waiting pieces in the order they were dealt or restored. Pieces are destroyed when
    /// placed or when the tray is cleared; entries read empty then.
    std::vector<Ref<Block>> blocks;
    /// Score of the current game.
    int score = 0;
    /// Best score of the current mode, raised live while the game beats it.
    int bestScore = 0;
    /// End banner over the board.
    SpriteRenderer* spriteEnd = nullptr;
    /// The revive has been offered in this game.
    bool isSaveMe = false;
    /// This game has raised the best score.
    bool isHighScore = false;
    /// Placements since the last bomb.
    int countStep = 0;
    /// Black cover that fades out at the scene start.
    Image* blackOut = nullptr;
    /// Piece templates by shape id.
    std::vector<Prefab> objectPrefabs;
    /// A piece is held by the current touch.
    bool isBlockTouched = false;
    /// The held piece, or none.
    Ref<Block> blockTouched;
    /// Layers that the touch pick tests (bit per layer).
    int layerMask = 0;
    /// The board's frame, slid into place by the intro.
    Transform* board = nullptr;
    /// The tray: parent of the waiting pieces.
    Transform* bot = nullptr;
    /// Shown only in the bomb mode.
    GameObject* boomLayer = nullptr;
    /// The tutorial's guide hand: a world object whose position is the fingertip.
    Transform* guid_hand = nullptr;
    /// The hand's running demonstration, looping until SetGuilHand(false).
    SequencePtr mySequence;
    /// Decorations above and below the board.
    SkeletonGraphic* mSkeletonGraphicTop = nullptr;
    SkeletonGraphic* mSkeletonGraphicBot = nullptr;
    SkeletonGraphic* mSkeletonGraphicBot2 = nullptr;
    /// Where the second ornament under the tray comes to rest, canvas units above the bottom edge.
    static constexpr float DECO_BOT2_Y = 92;
    /// Anchored position of the bottom decoration, read at start.
    Vec2 initTopPos;
    /// Raised by every rocket and time-bonus draw; no rule reads it.
    int countRocket = 0;
    /// Mouse position of the previous frame, screen pixels.
    Vec3 _lastMousePosition;
    /// Play by keyboard.
    KeyboardPlay keyboardPlay;

    void Awake() override;
    void Start() override;
    void Update() override;
    ~Manager() override;

    /// Deals `countMax` new pieces into slots 0 … countMax − 1.
    void SpawBlock(int countMax);
    /// Makes one piece from template `id` for a slot and jewel, off-screen right of its slot.
    Block* CreateBlock(int id, int idPosInBot, int idTypeJewel);
    /// Slides every waiting piece to its slot.
    void BlocksIn();
    /// Renumbers the waiting pieces to slots 0, 1, … in list order and slides them there.
    void BlocksSort();
    /// Takes a piece out of the waiting list if it is there.
    void RemoveBlock(Block* block);
    /// What follows a placement: deal when the tray is empty, then the continue check.
    void CheckAndCreateBlocks(Block* block, int countSpaw);
    /// Greys pieces that fit nowhere, hints a single remaining move, ends the game when nothing fits.
    void CheckAbilitiContinue();
    /// Whether the piece has a legal placement; sets its tint.
    bool CheckAbilitiBlock(Block* block);
    /// Shows the only-move hint when the piece has exactly one legal placement.
    void SetUnique(Block* block);
    /// Adds points (the name notwithstanding) and raises the best score when beaten.
    void SetScore(int points);
    /// Adopts a higher best score reported by the score server.
    void SynchronizedBestScore(int best);
    /// Destroys every waiting piece and empties the list.
    void ResetBlock();
    /// Shows the end banner over the board (no move left, or the mode's own end) and pops it
    /// half a second later; or pops it away.
    void SetTxtEnd(bool isActive, bool isNoMove);
    /// The end of a game: the best stored, the saved game deleted, the board's jewels fading
    /// over end covers; 2.5 s later board and tray fly off and the game-over screen opens.
    void GameOverFunction();
    /// Hands the final score and best to the game-over screen's counts.
    void EffectScore();
    /// The revive after a watched video: a random 5 × 5 square of the board shakes and clears.
    void SaveMeEat();

    // Special items (ManagerItems.cpp).

    /// Placements without a clear that arm the next bomb.
    static constexpr int BOMB_STEPS = 6;
    /// Seconds from a bomb's explosion or the time running out to the end of the game.
    static constexpr float ITEM_END_DELAY = 1.0f;
    /// Bomb mode, after a placement that cleared nothing: every sixth such placement arms a bomb
    /// ("boomActive"); when no cell is found the next one tries again.
    void CreateBomb();
    /// Bomb mode, after every placement: counts the bombs down; an explosion ("boomBreak") ends
    /// the game without the revive offer.
    void CheckBomb();
    /// Every mode, after a placement that cleared nothing: 49 in 999 draws bring 1 … 4 rockets.
    void CreateRocket();
    /// Timed mode, after a placement that cleared nothing: 199 in 999 draws bring 1 … 4 time bonuses.
    void CreateAddTime();
    /// The end by a bomb or by the clock: the mode's own banner, input stopped, the end of the
    /// game a second later; no revive offer.
    void EndWithBanner();
    /// Puts the item of a restored cell on it (a saved game, a tutorial level), as a new one is
    /// put: a bomb in the bomb mode, a rocket in every mode, a time bonus in the timed mode.
    static void RestoreItem(int i, int j, int status, int count, int addTime);
    /// Timed mode: (re)starts the clock at `seconds`; nothing in the other modes.
    static void StartClock(float seconds);
    /// World heights where the intro brings the board and the tray to rest.
    static constexpr float BOARD_Y = 1.1f, TRAY_Y = -4.04f;
    /// Seconds from the end of a game to the fly-away of the board and the tray.
    static constexpr float END_FLY_DELAY = 2.5f;
    /// A new game after a finished one (the game-over screen's Replay).
    void RePlayButton();
    /// Abandons the current game and starts a new one on the same board (the settings' Reset).
    void ResetButton();
    /// Unpauses the game.
    void ResumeButton();
    /// Shared new-game steps after a finished game.
    void ResetStart();
    /// Shared new-game steps after an abandoned game; `isNow` when the board was empty.
    void ResetGame(bool isNow);

    /// Rotation helpers over the shape-id families; nothing in the game calls them.
    int GetIDRotate(int idCurrent) const;
    Block* RotateBlockGhost(Block* block);
    int GetDeltaId(int id) const;

    /// true: unfreeze the top and bottom decorations and restart their loop; false: freeze them.
    void PlaySkeletonGraphic(bool isPlay);
    /// The intro: the black cover fades, then the board and the tray slide in.
    void EffectIn();
    /// Chooses how the game begins once the intro has run: the tutorial while it is not over,
    /// else the saved game or a new one.
    void LoadScene();
    /// Writes the snapshot of the game under the mode's saved-game key and flushes the store.
    void SaveGameData();
    /// Stores the best the header shows when it beats the stored one, flushed at once: a game
    /// left unfinished (Reset, Home, Exit, quitting, the background) keeps its new best.
    void KeepBest();
    /// Reads the best score and restores the saved game of the mode, or deals a new game;
    /// then the continue check.
    void LoadGameData();
    /// Loads tutorial level Data::countHelp ("Help/help_start_N") onto the board without
    /// emptying it: its score is added, its cells occupied, its pieces put in their slots; then
    /// the continue check. A level that cannot be read ends the tutorial for this run.
    void ReadFile();
    /// true: the hand shows the step's move, looping from under the tray to the target point;
    /// false: the demonstration stops and the hand hides.
    void SetGuilHand(bool is_active);
    /// Writes the current game as a level file `name`.json in the data folder (authoring key T).
    void SaveFile(const std::string& name);
    /// Where the hand starts (under the middle tray slot) and where it presses, world units.
    struct HandPath {
        Vec3 start, target;
    };
    /// The hand's path in tutorial step `step` (0 to 3; others take step 3's).
    static HandPath GuidHandPath(int step);

    /// Background (true): saves the game unless it is over. Return (false): the advertising flags.
    void OnApplicationPause(bool paused) override;

    /// Seconds from the scene start to LoadScene on a board of side n.
    static float LoadDelay(int n) { return static_cast<float>(n - 1) * 0.1f + 1.5f; }
    /// Points at which the deal unlocks the shapes 12 and 13.
    static constexpr int SCORE_SHAPE_12 = 3000, SCORE_SHAPE_13 = 5000;
    /// LoadScene has run: the game is on the board.
    bool IsGameLoaded() const { return isGameLoaded; }

    /// The tray's pieces that are not being destroyed, in tray order of creation.
    std::vector<Block*> LiveBlocks() const;

private:
    /// LoadScene has run: before it the board and tray hold nothing worth saving, and a save
    /// would overwrite the stored game with an empty one.
    bool isGameLoaded = false;

    /// The hand's scale as the scene made it; each demonstration grows from it.
    Vec3 handInitialScale{1, 1, 1};

    /// The current board, pieces, score and bomb counter as a snapshot (the clock left at 0).
    GameData Snapshot() const;
    /// Adds the tutorial's dump section.
    static void RegisterTutorialDump();
    void ReadTouch();
    /// The dump sections of the special items and the clock.
    static void RegisterItemsDump();
    /// The back key, by the pop-up on top.
    void BackKey();
    /// Stores the best score and deletes the saved game of the mode, flushed at once.
    void StoreBestAndDropSave();
    void GameOverFlyAway();
    void GameOverFinish();
    /// What the end of a rewarded video does to this game.
    void WireRewardedVideo(AdNetController& ads);
};
