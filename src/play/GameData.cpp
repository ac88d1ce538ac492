/*
 * Turns a snapshot of an unfinished game into JSON text and back, treating the stored text as data
 * that may be damaged. Reading fails as a whole only when the text does not parse or one of its
 * two lists is missing; everything else is judged field by field and record by record. Each record
 * passes through its own reader, which checks ranges and gives a reason for a refusal, and then
 * through a duplicate check in the main loop. Refusals are collected by a small counter object
 * that limits how much is logged.
 */
#include "play/GameData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "board/Data.h"
#include "platform/core/Log.h"

namespace SavedGame {

namespace {

constexpr int INT_MAX_32 = std::numeric_limits<std::int32_t>::max();

/// Member `key` of `object` as an int in [lo, hi]; nullopt when missing, not a JSON integer or
/// out of range. Unsigned values are read as such so that a huge one cannot wrap.
std::optional<int> ReadInt(const Json::Value& object, const char* key, int lo, int hi) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        // The upper bound is checked in 64 bits before any cast. A stored 4294967296 would become
        // 0 as a 32-bit int and pass as a valid row; here it is refused first.
        if (v > static_cast<std::uint64_t>(INT_MAX_32) || static_cast<int>(v) < lo || static_cast<int>(v) > hi)
            return std::nullopt;
        return static_cast<int>(v);
    }
    const auto v = it->get<std::int64_t>();
    // Negative numbers take this path. The comparison is made in 64 bits, so the cast below cannot
    // change the value.
    if (v < lo || v > hi) return std::nullopt;
    return static_cast<int>(v);
}

/// Records why a record is left out.
std::nullopt_t Fail(std::string& why, const char* text) {
    // Returning nullopt lets a reader store the reason and leave in one statement, whatever its
    // optional type is.
    why = text;
    return std::nullopt;
}

void Warn(const std::string& what) { Log::Warning("Saved game: " + what); }

/// Logs the first few records left out with their reason, then one line with the count, so
/// that a snapshot full of bad records neither floods the log nor slows the start.
class SkippedRecords {
public:
    explicit SkippedRecords(const char* kind) : kind(kind) {}
    // The total is logged on destruction, when the reading function returns. Seven bad records
    // give five single lines and then one line naming seven; five or fewer give no total.
    ~SkippedRecords() {
        if (count > SHOWN)
            Warn(std::to_string(count) + " " + kind + " records skipped in all; only the first " +
                 std::to_string(SHOWN) + " are listed");
    }
    // A copy would log the total a second time when it is destroyed.
    SkippedRecords(const SkippedRecords&) = delete;
    SkippedRecords& operator=(const SkippedRecords&) = delete;

    void Add(std::size_t index, const std::string& why) {
        // The count rises even when nothing is logged, because the destructor needs the full
        // number.
        if (++count <= SHOWN) Warn(std::string(kind) + " record " + std::to_string(index) + " skipped: " + why);
    }

private:
    static constexpr std::size_t SHOWN = 5;
    const char* kind;
    std::size_t count = 0;
};

/// A top-level counter from 0 to `most`; 0 (logged) when present but bad, 0 silently when absent.
int ReadCounter(const Json::Value& root, const char* key, int most = INT_MAX_32) {
    if (!root.contains(key)) return 0;
    if (auto v = ReadInt(root, key, 0, most)) return *v;
    Warn(std::string("'") + key + "' is not a whole number from 0 to " + std::to_string(most) + "; read as 0");
    return 0;
}

/// The clock's seconds; nothing when the field is absent or unusable (logged).
std::optional<float> ReadTimeLeft(const Json::Value& root) {
    const auto it = root.find("countTimeLeft");
    if (it == root.end()) return std::nullopt;
    if (it->is_number()) {
        const double v = it->get<double>();
        // The range is tested on the double, so NaN, infinity and huge values are refused before
        // the narrowing to float.
        if (std::isfinite(v) && v >= 0 && v <= MAX_TIME_LEFT) return static_cast<float>(v);
    }
    Warn("'countTimeLeft' is not a number of seconds from 0 to 86400; ignored");
    return std::nullopt;
}

std::optional<CellData> ReadCell(const Json::Value& r, int n, std::string& why) {
    if (!r.is_object()) return Fail(why, "not an object");
    // A board side of 0 makes the upper limit -1, so no cell passes and the empty table of taken
    // cells is never indexed.
    const auto i = ReadInt(r, "i", 0, n - 1), j = ReadInt(r, "j", 0, n - 1);
    if (!i || !j) return Fail(why, "not on the board");
    const auto sprite = ReadInt(r, "idSprite", 0, 5);
    if (!sprite) return Fail(why, "jewel sprite is not 0 to 5");
    const auto status = ReadInt(r, "status", 1, 5);
    if (!status) return Fail(why, "status is not 1 to 5");
    // The item values are optional: absent reads 0, present must be a whole number from 0.
    const auto count = r.contains("count") ? ReadInt(r, "count", 0, INT_MAX_32) : std::optional<int>(0);
    const auto addTime = r.contains("addTime") ? ReadInt(r, "addTime", 0, INT_MAX_32) : std::optional<int>(0);
    if (!count || !addTime) return Fail(why, "item count is not a whole number from 0");
    return CellData(*i, *j, *sprite, *status, *count, *addTime);
}

std::optional<BlockData> ReadBlock(const Json::Value& r, std::size_t pieceCount, std::string& why) {
    if (!r.is_object()) return Fail(why, "not an object");
    // With no piece templates the last id is -1, which refuses every piece record. Otherwise ids
    // run from 0 to pieceCount - 1, so an accepted id can index the template list.
    const int lastId = pieceCount == 0 ? -1 : static_cast<int>(std::min<std::size_t>(pieceCount - 1, INT_MAX_32));
    const auto id = ReadInt(r, "id", 0, lastId);
    if (!id) return Fail(why, "unknown piece id");
    const auto slot = ReadInt(r, "idPosInBot", 0, 2);
    if (!slot) return Fail(why, "tray slot is not 0 to 2");
    const auto jewel = ReadInt(r, "idTypeJewel", 0, 5);
    if (!jewel) return Fail(why, "jewel sprite is not 0 to 5");
    return BlockData(*id, *slot, *jewel);
}

}  // namespace

std::string Write(const GameData& data) { return Json::WriteRecord(data); }

std::optional<GameData> Read(std::string_view text, int boardSide, std::size_t pieceCount) {
    std::string why;
    const std::optional<Json::Value> root = Json::Parse(text, &why);
    if (!root) {
        Warn("the stored text is " + why);
        return std::nullopt;
    }
    if (!root->is_object() || !root->contains("cells") || !(*root)["cells"].is_array()) {
        Warn("the stored snapshot has no 'cells' list");
        return std::nullopt;
    }
    if (!root->contains("blocks") || !(*root)["blocks"].is_array()) {
        Warn("the stored snapshot has no 'blocks' list");
        return std::nullopt;
    }
    GameData data;
    data.score = ReadCounter(*root, "score", Data::MAX_SCORE);
    data.countStep = ReadCounter(*root, "countStep");
    // The flag is kept apart from the value because a stored 0 is a real clock reading, while a
    // missing field leaves the same 0 in place.
    if (const std::optional<float> left = ReadTimeLeft(*root)) {
        data.countTimeLeft = *left;
        data.hasTimeLeft = true;
    }

    const int n = std::max(boardSide, 0);
    std::vector<bool> taken(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), false);
    std::size_t index = 0;
    // Both counters live until the function returns, so their totals are logged after the two
    // lists have been read.
    SkippedRecords skippedCells("cell"), skippedPieces("piece");
    for (const Json::Value& r : (*root)["cells"]) {
        std::string why;
        std::optional<CellData> cell = ReadCell(r, n, why);
        if (cell) {
            // Row-major index into the table: on a board of side 8, row 2 and column 3 give 2 * 8
            // + 3 = 19.
            const std::size_t at = static_cast<std::size_t>(cell->i) * static_cast<std::size_t>(n) +
                                   static_cast<std::size_t>(cell->j);
            // The first good record for a cell wins. A refused record never marks its cell, so a
            // later good one for the same cell is still accepted.
            if (taken[at]) {
                why = "cell listed twice";
                cell.reset();
            } else {
                taken[at] = true;
            }
        }
        if (cell)
            data.cells.push_back(*cell);
        else
            skippedCells.Add(index, why);
        // The index also counts refused records, so a logged number is the position in the stored
        // list.
        ++index;
    }

    std::array<bool, 3> slots{};
    index = 0;
    for (const Json::Value& r : (*root)["blocks"]) {
        std::string why;
        std::optional<BlockData> block = ReadBlock(r, pieceCount, why);
        // The slot is tested only once the record is known to be good, which keeps the array index
        // within 0 to 2.
        if (block && slots[static_cast<std::size_t>(block->idPosInBot)]) {
            why = "tray slot listed twice";
            block.reset();
        }
        if (block) {
            slots[static_cast<std::size_t>(block->idPosInBot)] = true;
            data.blocks.push_back(*block);
        } else {
            skippedPieces.Add(index, why);
        }
        ++index;
    }
    return data;
}

}  // namespace SavedGame
