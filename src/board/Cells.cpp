/*
 * Builds the board's grid of cells and a parallel grid of their objects, and carries out the
 * single-cell changes, whole-board waves, save records and line tests that work on them. Start
 * first fills both grids with N × N null references, so an index check already passes during the
 * wait for the build while the lookup itself gives nullptr. The delayed build then replaces cells
 * and refills transformsCells from it. The two grids must keep the same shape, because TransformOf
 * checks an index against one and reads the other. Emptying a cell goes through SetActiveCell,
 * which also flags the items standing there.
 */
#include "board/Cells.h"

#include <algorithm>
#include <string>

#include "board/Cell.h"
#include "board/Data.h"
#include "items/Bomb.h"
#include "items/PoolAddTime.h"
#include "items/PoolsBomb.h"
#include "items/TimeAdd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/time/TweenEngine.h"
#include "play/GameData.h"

Cells* Cells::instance = nullptr;

void Cells::Awake() {
    if (!ClaimSingleInstance(instance, this)) return;
    listUnique.clear();
}

Cells::~Cells() { ReleaseSingleInstance(instance, this); }

void Cells::Start() {
    // A negative size becomes 0 before the cast, which would otherwise turn it into a huge
    // unsigned count.
    const size_t n = Data::MATRIX_N > 0 ? static_cast<size_t>(Data::MATRIX_N) : 0;
    if (n == 0) Log::Error("Cells: the board size is 0; was Data::Init called for the mode?");
    cells.assign(n, std::vector<Ref<Cell>>(n));
    transformsCells.assign(n, std::vector<Ref<GameObject>>(n));
    // The delayed call runs after Start has returned, so it holds a Ref and tests it: the board
    // may be destroyed during the 0.7 s wait.
    Ref<Cells> self(this);
    TweenEngine::DelayedCall(BUILD_DELAY, [self] {
        if (!self) return;
        self->cells = self->CreateCells(self->cellPrefab);
        self->SetTransformsCells();
    });
}

// Returns the new grid without storing it; the caller assigns it to cells. A square whose object
// has no Cell stays null, which is why the walks over the grid test each entry.
std::vector<std::vector<Ref<Cell>>> Cells::CreateCells(const Prefab& prefab) {
    const int n = Data::MATRIX_N;
    std::vector<std::vector<Ref<Cell>>> grid(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        grid[static_cast<size_t>(i)].resize(static_cast<size_t>(n));
        for (int j = 0; j < n; ++j) {
            GameObject* object = Instantiate(prefab, &gameObject());
            Cell* cell = object ? object->GetComponent<Cell>() : nullptr;
            if (!cell) {
                Log::Error("Cells: the cell template has no Cell");
                if (object) Destroy(object);
                continue;
            }
            // The face starts transparent so that the wave started below has something to fade in
            // from.
            cell->Clear();
            object->transform.localPosition = Data::MatrixToPos(i, j);
            object->transform.localScale = Vec3::One() * Data::scaleBlockTypeGame;
            grid[static_cast<size_t>(i)][static_cast<size_t>(j)] = cell;
            // The index grows along the diagonal. With n = 8, cell (7, 0) gets 0 and starts after
            // 0.5 s, (0, 0) gets 7 and starts after 0.85 s, and (0, 7) gets 14 and starts after
            // 1.2 s.
            cell->Effect(Color::White(), n - 1 + j - i);
            object->SetActive(true);
        }
    }
    return grid;
}

// The rows are reset to empty before anything is appended, so a repeated call rebuilds them
// instead of doubling them. A null cell still adds a null entry, which keeps the column indexes
// aligned with cells.
void Cells::SetTransformsCells() {
    transformsCells.assign(cells.size(), {});
    for (size_t i = 0; i < cells.size(); ++i)
        for (const Ref<Cell>& cell : cells[i])
            transformsCells[i].emplace_back(cell ? &cell->gameObject() : nullptr);
}

// The grid has its full size before the build, so size alone proves nothing; a live cell (0, 0)
// stands for the whole grid.
bool Cells::IsBuilt() const { return !cells.empty() && cells[0][0].IsAlive(); }

bool Cells::OffBoard(int i, int j, const char* caller) const {
    Log::Error(std::string("Cells::") + caller + ": cell (" + std::to_string(i) + ", " + std::to_string(j) +
               ") is not on the board");
    return false;
}

Transform* Cells::TransformOf(int i, int j) const {
    if (!InRange(i, j, "TransformOf")) return nullptr;
    // InRange only looked at cells, so the row count of transformsCells is tested separately
    // before it is indexed.
    GameObject* object = transformsCells.size() > static_cast<size_t>(i)
                             ? transformsCells[static_cast<size_t>(i)][static_cast<size_t>(j)].Get()
                             : nullptr;
    return object ? &object->transform : nullptr;
}

bool Cells::IsActiveCell(int i, int j) const {
    const Cell* cell = GetCell(i, j);
    return cell && cell->Status() != Cell::EMPTY;
}

// The isActive argument, not the status, decides whether items are flagged. A flagged item stays
// in its list here, and CheckExplose and CheckAddTime pass over it from then on.
void Cells::SetActiveCell(bool isActive, int idSprite, int status, int i, int j) {
    Cell* cell = GetCell(i, j);
    if (!cell) return;
    cell->SetActive(isActive, idSprite, status);
    if (isActive) return;
    if (Data::idTypeGame == 11 && PoolsBomb::instance) {
        for (const Ref<Bomb>& bomb : PoolsBomb::instance->listBomb)
            if (bomb && bomb->CheckVisible(i, j)) bomb->IsEat = true;
    }
    if (Data::idTypeGame == 9 && PoolAddTime::instance) {
        for (const Ref<TimeAdd>& bonus : PoolAddTime::instance->listAddTime)
            if (bonus && bonus->CheckVisible(i, j)) bonus->IsEat = true;
    }
}

// In a point, x is the row and y the column. A point listed twice is applied twice.
void Cells::SetActiveCells(bool isActive, int idJewel, const std::vector<BPoint>& matrix) {
    for (const BPoint& p : matrix) SetActiveCell(isActive, idJewel, p.status, p.x, p.y);
}

void Cells::EffectIn() {
    const int n = static_cast<int>(cells.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (Cell* cell = cells[static_cast<size_t>(i)][static_cast<size_t>(j)].Get())
                cell->Effect(Color::White(), n - 1 + j - i);
}

// Mirrors the fade-in index: the two add up to 2(n - 1) for each cell, so the last cell to appear
// is the first to go. With n = 8, (0, 7) gets 0 here and (7, 0) gets 14.
void Cells::ResetEffect() {
    const int n = static_cast<int>(cells.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (Cell* cell = cells[static_cast<size_t>(i)][static_cast<size_t>(j)].Get())
                cell->Effect(Cell::TRANSPARENT, i + n - 1 - j);
}

void Cells::ResetCells() {
    const int n = static_cast<int>(cells.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            Cell* cell = cells[static_cast<size_t>(i)][static_cast<size_t>(j)].Get();
            if (!cell) continue;
            // Emptying must come before the two calls below: it leaves an opaque empty-cell face,
            // which they make transparent, and Reset derives the preview flag from the status,
            // which has to be 0 by then.
            SetActiveCell(false, 0, 0, i, j);
            cell->Reset();
            cell->Clear();
        }
    if (PoolsBomb::instance) PoolsBomb::instance->PoolObject();
    if (PoolAddTime::instance) PoolAddTime::instance->PoolObject();
}

void Cells::SetSpriteMask(bool isActive) {
    // Switching off ignores occupancy, because a cell may have been emptied while its mask was on
    // and would otherwise keep it.
    for (const auto& row : cells)
        for (const Ref<Cell>& cell : row)
            if (cell && (!isActive || cell->Status() != Cell::EMPTY)) cell->SetSpriteMask(isActive, 0);
}

float Cells::GetZIndex(int i, int j) const {
    const Transform* t = TransformOf(i, j);
    return t ? t->localPosition.z : 0.0f;
}

std::vector<CellData> Cells::GetCellsData() const {
    std::vector<CellData> out;
    for (size_t i = 0; i < cells.size(); ++i)
        for (size_t j = 0; j < cells[i].size(); ++j) {
            const Cell* cell = cells[i][j].Get();
            if (!cell || cell->Status() == Cell::EMPTY) continue;
            const int ii = static_cast<int>(i), jj = static_cast<int>(j);
            // Items are matched by position, not by the cell's status; both values stay 0 when no
            // item stands on the cell or the mode has none.
            int count = 0, addTime = 0;
            if (Data::idTypeGame == 11 && PoolsBomb::instance)
                for (const Ref<Bomb>& bomb : PoolsBomb::instance->listBomb)
                    if (bomb && bomb->CheckVisible(ii, jj)) count = bomb->Count;
            if (Data::idTypeGame == 9 && PoolAddTime::instance)
                for (const Ref<TimeAdd>& bonus : PoolAddTime::instance->listAddTime)
                    if (bonus && bonus->CheckVisible(ii, jj)) addTime = bonus->Count;
            out.emplace_back(ii, jj, cell->IdSprite, cell->Status(), count, addTime);
        }
    return out;
}

// Both output lists are cleared first, so callers can reuse them. Points (2, 3), (2, 4) and (3, 3)
// give rows 2, 3 and columns 3, 4, so a line crossed by several placed cells is handled once.
void Cells::DistinctLines(const std::vector<BPoint>& matrix, const char* caller, std::vector<int>& rows,
                          std::vector<int>& columns) const {
    rows.clear();
    columns.clear();
    for (const BPoint& p : matrix) {
        if (!InRange(p.x, p.y, caller)) continue;
        if (std::find(rows.begin(), rows.end(), p.x) == rows.end()) rows.push_back(p.x);
        if (std::find(columns.begin(), columns.end(), p.y) == columns.end()) columns.push_back(p.y);
    }
}

// The index is not checked here and must already be on the board. A null cell fails the line.
bool Cells::LineAll(bool isRow, int index, bool (*test)(const Cell&)) const {
    const int n = static_cast<int>(cells.size());
    // Without this test an empty board would pass, since the loop below would never run.
    if (n == 0) return false;
    for (int k = 0; k < n; ++k) {
        const Cell* cell = isRow ? cells[static_cast<size_t>(index)][static_cast<size_t>(k)].Get()
                                 : cells[static_cast<size_t>(k)][static_cast<size_t>(index)].Get();
        if (!cell || !test(*cell)) return false;
    }
    return true;
}
