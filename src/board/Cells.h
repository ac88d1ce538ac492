#pragma once
#include <vector>

#include "board/BPoint.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

class Cell;
struct CellData;
class GameObject;
class Transform;

/// The board: an N × N grid of cells (N = Data::MATRIX_N) built from the cell template 0.7 s
/// after the play scene starts, and the operations on cells that the rest of the game calls.
class Cells : public Component {
public:
    /// Seconds from the scene start to the grid build.
    static constexpr float BUILD_DELAY = 0.7f;

    /// The grid, [row][column]; empty until built. Cells are children of this object.
    std::vector<std::vector<Ref<Cell>>> cells;
    /// The object of each cell, same indexing; every position lookup of a cell goes through it.
    std::vector<std::vector<Ref<GameObject>>> transformsCells;
    /// The cell template: a face renderer, a mask over the cell's area, status 0.
    Prefab cellPrefab;
    /// The board of the current play scene; a second board destroys its own object.
    static Cells* instance;
    /// The only-move hint markers now shown.
    std::vector<Ref<GameObject>> listUnique;

    void Awake() override;
    void Start() override;
    ~Cells() override;

    /// The grid has been built.
    bool IsBuilt() const;
    /// Cell (i, j), or nullptr (logged) outside the board or before the build.
    Cell* GetCell(int i, int j) const {
        return InRange(i, j, "GetCell") ? cells[static_cast<size_t>(i)][static_cast<size_t>(j)].Get() : nullptr;
    }
    /// The transform of cell (i, j), or nullptr (logged) outside the board or before the build.
    Transform* TransformOf(int i, int j) const;

    /// Cell (i, j) is occupied (status ≠ 0); false (logged) outside the board.
    bool IsActiveCell(int i, int j) const;
    /// Occupies or empties cell (i, j); emptying marks the bombs (bomb mode) or time bonuses
    /// (timed mode) standing on it as eaten, so they stop counting down.
    void SetActiveCell(bool isActive, int idSprite, int status, int i, int j);
    /// SetActiveCell(isActive, idJewel, p.status, p.x, p.y) for every point, in order.
    void SetActiveCells(bool isActive, int idJewel, const std::vector<BPoint>& matrix);
    /// Makes the grid from `prefab` under this object, every cell transparent and fading in as a
    /// diagonal wave from the top-left corner.
    std::vector<std::vector<Ref<Cell>>> CreateCells(const Prefab& prefab);
    /// Fills transformsCells from cells.
    void SetTransformsCells();
    /// Replays the fade-in wave to opaque white on the existing grid.
    void EffectIn();
    /// The fade-out wave to transparent, from the bottom-right corner.
    void ResetEffect();
    /// Empties the whole board at once, invisible, and removes every bomb and time bonus.
    void ResetCells();
    /// true: the mask of every occupied cell on; false: every mask off.
    void SetSpriteMask(bool isActive);
    /// Local z of cell (i, j); 0 (logged) outside the board.
    float GetZIndex(int i, int j) const;
    /// One record per occupied cell, row-major from row 0, with the bomb count (bomb mode) or
    /// time-bonus seconds (timed mode) of the item on it, the last listed item winning.
    std::vector<CellData> GetCellsData() const;

    // Previews while a piece is dragged, and the only-move hint (CellsPreview.cpp).

    /// Opacity of a placement-preview shadow, of 255.
    static constexpr int SUGGEST_ALPHA = 111;
    /// Placement preview: a faint shadow of jewel `idSprite` at `scale` over each cell of
    /// `matrix`; nothing while input is paused.
    void SetSuggests(float scale, const std::vector<BPoint>& matrix, int idSprite);
    /// Line preview: marks `matrix` as about to be full, then every row and column through it
    /// that would be complete shows cracks of colour `idSprite` (a crossing cell carries two).
    void CheckAbilitySpriteCells(const std::vector<BPoint>& matrix, int idSprite);
    /// Removes the line preview made for `matrix`: its cells are full again only if occupied,
    /// and every cell of every row and column through it shows its own face; nothing for an empty list.
    void ResetAbilitySpriteCells(const std::vector<BPoint>& matrix);
    /// Only-move hint: one breathing marker over each cell of `matrix`, kept in listUnique.
    void SetUnique(const std::vector<BPoint>& matrix);
    /// Removes every only-move hint marker at once.
    void ResetUnique();

    // Line clearing and scoring (CellsLines.cpp).

    /// Seconds of ripple per cell of distance from the placed square.
    static constexpr float RIPPLE_STEP = 0.1f;
    /// Volume of the praise sounds.
    static constexpr float PRAISE_VOLUME = 0.6f;
    /// Marks the rows and columns through the placed cells `matrix` that are now complete, then,
    /// if any: the clear sound, the points (after the tutorial), the label in colour
    /// `idTypeBlock`. A rocket in such a line sets Data::isHaveRocketFly. Returns the line count.
    int CheckFullCells(const std::vector<BPoint>& matrix, int idTypeBlock);
    /// Clears the marked cells at once, their effects rippling out from the placed cells
    /// `matrix` in colour `idSprite`; every crack of the preview is destroyed first.
    void EatCells(const std::vector<BPoint>& matrix, int idSprite);
    /// Line bonus for `row` lines (72, 216, 432, 864, 1440 for any other count); every count but 1
    /// also plays the praise sound ("sound_exilent" outside 1 … 4).
    int GetScore(int row);
    /// Line bonus for `row` lines, silently; anything outside 1 … 4 counts as 5 or more.
    static int LineBonus(int row);
    /// Praise sound for `row` lines; empty for one line, "sound_exilent" outside 1 … 4.
    static const char* PraiseSound(int row);
    /// Shows the label of a `row`-line clear in colour `idTypeBlock` at the average position of
    /// the placed cells of `matrix` that lie in a cleared line; nothing when none does.
    void SetLabelScore(const std::vector<BPoint>& matrix, int row, int idTypeBlock);
    /// Empties cell (i, j) now; its break effect, shadow, mask and items follow after
    /// 0.1 s × |delta| in colour `idSprite`. `isReset` has no effect.
    void EatCell(int i, int j, int delta, int idSprite, bool isReset);
    /// The delayed side of a cleared cell: the shadow that keeps the jewel seen until the ripple
    /// reaches it after 0.1 s × |delta|, then at that moment its burst, the shadow gone and the
    /// mask off (one delayed call); a rocket on it fired, a bomb removed, a time bonus sent to the clock.
    void SetActiveEffect(int idSprite, int i, int j, int delta);
    /// Clears the whole board at once in each cell's own colour and plays the restart sound;
    /// true if any cell was occupied.
    bool EatCells();
    /// Clears cell (i, j) at once in its own colour if it is occupied (a flying rocket passing);
    /// no points, no line detection.
    void EatCells(int i, int j);

    // Special items: bombs, rockets and time bonuses (CellsItems.cpp).

    /// Tint of the jewel under a newly placed item: white, alpha 200 of 255.
    static constexpr float ITEM_TINT_ALPHA = 200.0f / 255.0f;
    /// Count of a newly armed bomb.
    static constexpr int BOMB_COUNT = 10;
    /// Arms a bomb showing BOMB_COUNT on a random occupied cell without an item (at most N × N
    /// draws); false when no cell was found.
    bool SetActiveBomb();
    /// Puts a bomb showing `count` on cell (i, j), whose jewel and status 3 the caller has set (a
    /// saved game, a tutorial level); the jewel keeps its colour.
    void CreateBomb(int i, int j, int count);
    /// Counts every armed bomb down by one, in arming order; the first to reach 0 on an occupied
    /// cell explodes and ends the walk. Returns whether one exploded.
    bool CheckExplose();
    /// Places up to `max` rockets, each on a random occupied cell without an item.
    void SetActiveRocket(int max);
    /// Puts a rocket on cell (i, j): status 4, the jewel dimmed, the rocket growing in.
    void CreateRocket(int i, int j);
    /// Places up to `max` time bonuses of 5 … 10 s, each on a random occupied cell without an item.
    void SetActiveAddTime(int max);
    /// Puts a time bonus worth `time` seconds on cell (i, j): status 5, the jewel dimmed.
    void CreateAddTime(int i, int j, int time);
    /// One clock tick for the bonuses: each one not collected counts down; one reaching 0 leaves
    /// its cell an ordinary jewel and vanishes with no time added.
    void CheckAddTime();

    // The end of a game and the revive (CellsEnd.cpp).
    /// Side of the square the revive clears.
    static constexpr int REVIVE_SIDE = 5;
    /// Seconds each cell of the revive square shakes.
    static constexpr float REVIVE_SHAKE_SECONDS = 1.5f;
    /// Every occupied cell gets an end cover while its jewel fades out over 1 to 6 s, row i
    /// starting after 0.1 s × i.
    void GameOverEffect();
    /// The revive: the occupied cells of the 5 × 5 square with lowest row `xRandom` and leftmost
    /// column `yRandom` shake; when the last shake ends all 25 cells clear (no points) and play
    /// goes on with the continue check.
    void EatCellsSaveMe(int xRandom, int yRandom);

private:
    /// (i, j) lies on the board; logs `caller` otherwise.
    bool InRange(int i, int j, const char* caller) const {
        const int n = static_cast<int>(cells.size());
        return (i >= 0 && j >= 0 && i < n && j < n) || OffBoard(i, j, caller);
    }
    /// Logs that (i, j) is not on the board, for `caller`; false.
    bool OffBoard(int i, int j, const char* caller) const;
    /// The distinct rows and the distinct columns of `matrix`, each in order of first
    /// appearance; points off the board are logged with `caller` and left out.
    void DistinctLines(const std::vector<BPoint>& matrix, const char* caller, std::vector<int>& rows,
                       std::vector<int>& columns) const;
    /// Cell (i, j), on the board, is marked for clearing; false before the build.
    bool IsMarked(int i, int j) const;
    /// A random occupied cell without an item, from at most N × N draws; false when none was drawn.
    bool DrawItemCell(int& i, int& j) const;
    /// Gives cell (i, j) the item status and dims its jewel; the world position the item takes,
    /// `dz` in front of the cell. False (logged) off the board.
    bool MarkItemCell(int i, int j, int status, float dz, Vec3& position);
    /// Every cell of row `index` (`isRow`) or of column `index` passes `test`; false before the build.
    bool LineAll(bool isRow, int index, bool (*test)(const Cell&)) const;
};
