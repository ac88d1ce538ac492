/*
 * Fills the shared game state from two sources: a fixed table of settings per mode, and the stored
 * name and preferences. Init copies the table row that idTypeGame selects, so the mode must be set
 * first. The best-score read and both cell conversions depend on what Init wrote: before it the
 * key is a placeholder and the cell spacing is 0, which PosToMatrix divides by.
 */
#include "board/Data.h"

#include <algorithm>
#include <string>

#include "ScoreRules.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/io/SettingsStore.h"
#include "store/PlayerPrefs.h"

namespace {

/// The settings one mode gives the eight mode fields of Data.
struct ModeSettings {
    int matrixN;
    // The rows below are filled by position, so reordering these floats would still compile and
    // silently swap values.
    float distanceBlock, bLeft, bBot, scaleBot, scaleBlock;
    const char* keyGameData;
    const char* keyBestScore;
};

// The three 8 × 8 modes differ only in their keys, which keeps their saves and best scores apart.
// Columns are centred on x = 0: -2.94 + 7 × 0.84 = 2.94.
constexpr ModeSettings CLASSIC_8{8, 0.84f, -2.94f, -2.15f, 0.4f, 1.0f, "MapData0808", "BEST0808"};
constexpr ModeSettings TIMED{8, 0.84f, -2.94f, -2.15f, 0.4f, 1.0f, "MapData0808R", "BEST0808R"};
constexpr ModeSettings CLASSIC_10{10, 0.67f, -3.01f, -2.23f, 0.5f, 0.796f, "MapData", "BEST"};
constexpr ModeSettings BOMB{8, 0.84f, -2.94f, -2.15f, 0.4f, 1.0f, "MapData0808B", "BEST0808B"};

const ModeSettings& SettingsOf(int idTypeGame) {
    switch (idTypeGame) {
        case 8: return CLASSIC_8;
        case 9: return TIMED;
        case 10: return CLASSIC_10;
        default: return BOMB;
    }
}

}  // namespace

void Data::Init() {
    const ModeSettings& mode = SettingsOf(idTypeGame);
    MATRIX_N = mode.matrixN;
    B_LEFT = mode.bLeft;
    B_BOT = mode.bBot;
    DISTANCE_BLOCK = mode.distanceBlock;
    KEY_GAME_DATA = mode.keyGameData;
    KEY_BEST_SCORE = mode.keyBestScore;
    SCALE_BOT = mode.scaleBot;
    scaleBlockTypeGame = mode.scaleBlock;
}

void Data::InitStatic() {
    isShowInterstitial = true;
    isViewVideo = false;
    isPauseGame = false;
    isGameOver = false;
    isHaveRocketFly = false;
    isAllowShowVideo = true;

    namePlayer = SettingsStore::GetString(KEY_NAME_PLAYER, "");
    // A stored name the score server would refuse would fail every leaderboard visit: it is
    // taken as no name at all.
    if (!namePlayer.empty() && !ScoreRules::IsValidPlayerName(namePlayer)) {
        Log::Warning("Data: the stored player name (" + std::to_string(namePlayer.size()) +
                     " bytes) is not a name the leaderboard takes; a new one is made");
        namePlayer.clear();
    }
    // Reached by a missing name and by one rejected above, whose stored value is overwritten here.
    if (namePlayer.empty()) {
        namePlayer = "Player" + std::to_string(Random::Range(100, 2000));
        SettingsStore::SetString(KEY_NAME_PLAYER, namePlayer);
        SettingsStore::Save();
    }

    using Utilities::PlayerPrefs;
    isSound = PlayerPrefs::GetInt(KEY_SOUND, 1);
    isMusic = PlayerPrefs::GetInt(KEY_MUSIC, 1);
    countHelp = PlayerPrefs::GetInt(KEY_HELP, 0);
    isTipBoomb = PlayerPrefs::GetBool(KEY_TIP_BOOMB, false);
    isTipTime = PlayerPrefs::GetBool(KEY_TIP_TIME, false);
}

int Data::ReadBestScore() {
    const int stored = Utilities::PlayerPrefs::GetInt(KEY_BEST_SCORE, 0);
    // The bounded value is not written back, so a bad entry is logged again at each read.
    const int best = std::clamp(stored, 0, MAX_SCORE);
    if (best != stored)
        Log::Warning("Data: the stored best score " + std::to_string(stored) + " is out of range; read as " +
                     std::to_string(best));
    return best;
}

int Data::AddScore(int score, int points) {
    // Widened before adding: 1,000,000,000 + 1,500,000,000 would overflow an int.
    const long long sum = static_cast<long long>(score) + points;
    return static_cast<int>(std::clamp<long long>(sum, 0, MAX_SCORE));
}

Vec3 Data::MatrixToPos(int i, int j) {
    // The row drives y and the column x: on an 8 × 8 board, cell (2, 3) lies at (-0.42, -0.47).
    return {B_LEFT + DISTANCE_BLOCK * static_cast<float>(j), B_BOT + DISTANCE_BLOCK * static_cast<float>(i), 0};
}

BPoint Data::PosToMatrix(Vec3 pos) {
    // Left of or below the board the index goes negative: x = -3.78 gives column -1 on an 8 × 8
    // board.
    return BPoint(Mathf::RoundToInt((pos.y - B_BOT) / DISTANCE_BLOCK),
                  Mathf::RoundToInt((pos.x - B_LEFT) / DISTANCE_BLOCK), 1);
}
