#pragma once
#include <array>
#include <string>

#include "board/BPoint.h"
#include "platform/core/Math.h"

/// The state every scene shares: the current mode and the board geometry and stored-key names
/// that follow from it, the tray slots, the global flags, the player's name and the tutorial
/// progress, and the conversions between a cell and a world position. Static members only;
/// the values live for the whole run and survive scene changes. Main thread only.
class Data {
public:
    Data() = delete;

    // Mode settings, written by Init from idTypeGame.

    /// Board side N, cells per row and per column; 0 until Init.
    inline static int MATRIX_N = 0;
    /// Distance between the centres of neighbouring cells, world units; 0 until Init.
    inline static float DISTANCE_BLOCK = 0;
    /// World x of the centre of column 0.
    inline static float B_LEFT = -2.94f;
    /// World y of the centre of row 0.
    inline static float B_BOT = -2.15f;
    /// Uniform scale of a piece waiting in the tray; 0 until Init.
    inline static float SCALE_BOT = 0;
    /// Uniform scale of cells, of most things drawn over a cell and of a piece's squares.
    inline static float scaleBlockTypeGame = 1;
    /// Preference key of the mode's saved game; a placeholder that nothing reads until Init.
    inline static std::string KEY_GAME_DATA = "5d0b8c3e9a7f41d2b6e0c4a8f1937e2d";
    /// Preference key of the mode's best score; a placeholder that nothing reads until Init.
    inline static std::string KEY_BEST_SCORE = "a41f7e0c2d9b48e3915c6f0a7b2d8e14";

    // Fixed values.

    /// World x of tray slots 0, 1 and 2.
    static constexpr std::array<float, 3> POS_BLOCK_BOT = {-2.2f, 0.0f, 2.2f};
    /// Uniform scale of a piece that has been picked up.
    static constexpr float SCALE_MOVE = 1.1f;
    /// Cell spacing at which piece templates are authored, world units.
    static constexpr float DISTANCE_BLOCK_ROOT = 0.85f;
    /// Distance constant of the effects drawn over cells, world units.
    static constexpr float DISTANCE_EFFECT = 0.1f;
    /// Highest score a game can reach: scores read from files are bounded to 0 … MAX_SCORE, and
    /// adding points stops there instead of overflowing.
    static constexpr int MAX_SCORE = 1'000'000'000;
    /// Engine settings store key of the player's name.
    inline static const std::string KEY_NAME_PLAYER = "Name";
    /// Preference key of the sound switch (1 on, 0 off).
    inline static const std::string KEY_SOUND = "DodedIrovuzidedo3d_key_sound";
    /// Preference key of the music switch (1 on, 0 off).
    inline static const std::string KEY_MUSIC = "DodedIrovuzidedo3d_key_music";
    /// Preference key of the tutorial progress.
    inline static const std::string KEY_HELP = "DodedIrovuzidedo_tessel_help";
    /// Preference key: the bomb-mode tip has been shown.
    inline static const std::string KEY_TIP_BOOMB = "DodedIrovuzidedo_tip_boomb";
    /// Preference key: the timed-mode tip has been shown.
    inline static const std::string KEY_TIP_TIME = "DodedIrovuzidedo_tip_time";

    // Global flags and shared values.

    /// Current mode: 8 classic 8 × 8, 9 timed, 10 classic 10 × 10, 11 (and any other) bomb.
    inline static int idTypeGame = 0;
    /// Play input is suspended (settings pop-up open or the game ending): touches pick no piece.
    inline static bool isPauseGame = false;
    /// The game has ended, or waits for the answer to the revive offer.
    inline static bool isGameOver = false;
    /// A screen transition is running; the header's settings button is ignored meanwhile.
    inline static bool isPlayEffect = false;
    /// Number of the open pop-up, 0 when none.
    inline static int idPopup = 0;
    /// Sound effects on (1) or off (0); read from the preference store by InitStatic.
    inline static int isSound = 1;
    /// Music on (1) or off (0); read from the preference store by InitStatic.
    inline static int isMusic = 1;
    /// Tutorial progress: 0 to 3 are tutorial steps, 4 and above mean the tutorial is over.
    inline static int countHelp = 0;
    /// The bomb-mode tip has been shown; read from the preference store by InitStatic.
    inline static bool isTipBoomb = false;
    /// The timed-mode tip has been shown; read from the preference store by InitStatic.
    inline static bool isTipTime = false;
    /// A cleared line held a rocket; the continue check waits for the flying rockets.
    inline static bool isHaveRocketFly = false;
    /// The player's display name; read from the engine settings store by InitStatic.
    inline static std::string namePlayer;
    /// The player renamed themselves and the score server has not been told yet.
    inline static bool hasChangednamePlayer = false;
    /// Leaderboard openings since the last full-screen advertisement.
    inline static int countView = 0;
    /// The next game-over or best-score screen shows an interstitial advertisement.
    inline static bool isShowInterstitial = true;
    /// A rewarded video has just been shown: the next app resume is the return from it.
    inline static bool isViewVideo = false;
    /// Advertising permission flag.
    inline static bool isAllowShowVideo = true;

    /// Applies the settings of the mode in idTypeGame (any mode other than 8, 9, 10 is the bomb
    /// mode): the eight mode fields above, nothing else.
    static void Init();
    /// Resets the per-run flags and loads the player's name and the stored settings; makes and
    /// saves a name "Player100" … "Player1999" when none is stored.
    static void InitStatic();
    /// Centre of cell (row i, column j) relative to the board's cell container, world units, z 0.
    static Vec3 MatrixToPos(int i, int j);
    /// The mode's stored best score (KEY_BEST_SCORE, stored as 0 when absent), bounded to
    /// 0 … MAX_SCORE with a log line when the file held more or less.
    static int ReadBestScore();
    /// score + points, kept within 0 … MAX_SCORE.
    static int AddScore(int score, int points);
    /// The cell whose centre is nearest to the position (halves to even), status 1; not clamped
    /// to the board. pos.z is ignored.
    static BPoint PosToMatrix(Vec3 pos);
};
