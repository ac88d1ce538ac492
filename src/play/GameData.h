#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/Json.h"

/// One occupied cell of a saved game.
struct CellData {
    /// Row, 0 at the bottom of the board.
    int i = 0;
    /// Column, 0 at the left.
    int j = 0;
    /// Jewel sprite 0 to 5.
    int idSprite = 0;
    /// Cell status 1 to 5 (3 bomb, 4 rocket, 5 time bonus); never 0 here.
    int status = 0;
    /// Placements left on the bomb of this cell (bomb mode); 0 otherwise.
    int count = 0;
    /// Seconds of the time bonus of this cell (timed mode); 0 otherwise.
    int addTime = 0;

    CellData() = default;
    CellData(int i, int j, int idSprite, int status, int count, int addTime)
        : i(i), j(j), idSprite(idSprite), status(status), count(count), addTime(addTime) {}
};

/// One waiting piece of a saved game.
struct BlockData {
    /// Shape id: index of the piece template.
    int id = 0;
    /// Tray slot 0 to 2.
    int idPosInBot = 0;
    /// Jewel sprite 0 to 5.
    int idTypeJewel = 0;

    BlockData() = default;
    BlockData(int id, int idPosInBot, int idTypeJewel) : id(id), idPosInBot(idPosInBot), idTypeJewel(idTypeJewel) {}
};

/// The snapshot of an unfinished game: written when the app goes to the background, read when
/// the play scene of the same mode starts again. Members are written in declaration order.
struct GameData {
    /// Score at the moment of saving.
    int score = 0;
    /// Placements since the last bomb; read back only in the bomb mode.
    int countStep = 0;
    /// Seconds left on the clock in the timed mode; 0 in the other modes.
    float countTimeLeft = 0;
    /// Set on reading: the text held a usable `countTimeLeft` (games saved before the clock
    /// was kept have none). Not stored.
    bool hasTimeLeft = false;
    /// Occupied cells, row-major from row 0.
    std::vector<CellData> cells;
    /// Waiting pieces in tray-list order.
    std::vector<BlockData> blocks;
};

POLYGEM_JSON_RECORD(CellData, i, j, idSprite, status, count, addTime)
POLYGEM_JSON_RECORD(BlockData, id, idPosInBot, idTypeJewel)
POLYGEM_JSON_RECORD(GameData, score, countStep, countTimeLeft, cells, blocks)

namespace SavedGame {

/// Largest clock value accepted from a snapshot, seconds.
constexpr double MAX_TIME_LEFT = 86400;

/// Pretty JSON text of a snapshot.
std::string Write(const GameData& data);

/// Reads a stored snapshot for a board of side `boardSide` and `pieceCount` piece templates.
/// nullopt (logged) when the text is not JSON or lacks the `cells` or `blocks` list. Every
/// other bad value is logged: a bad cell or piece record is left out, a bad score, move counter
/// or clock reads 0, and a second record for the same cell or tray slot is left out.
std::optional<GameData> Read(std::string_view text, int boardSide, std::size_t pieceCount);

}  // namespace SavedGame
