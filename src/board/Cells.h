#pragma once
#include <vector>

#include "board/BPoint.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"

class Cell;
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
    Cell* GetCell(int i, int j) const;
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

private:
    /// (i, j) lies on the board; logs `caller` otherwise.
    bool InRange(int i, int j, const char* caller) const;
};
