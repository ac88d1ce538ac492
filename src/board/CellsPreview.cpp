// What the board shows while a piece is dragged (shadows under its target cells, cracks over the
// lines it would complete) and the only-move hint.
#include <vector>

#include "board/Cell.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "items/CellShadown.h"
#include "items/Pools.h"
#include "items/PoolsCellShadown.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace {
/// The preview counts the cell as full: occupied, or under the dragged piece.
bool PreviewFull(const Cell& cell) { return cell.IsAbilityFull(); }
}  // namespace

void Cells::SetSuggests(float scale, const std::vector<BPoint>& matrix, int idSprite) {
    if (Data::isPauseGame) return;
    PoolsCellShadown* pool = PoolsCellShadown::instance;
    if (!pool) {
        Log::Error("Cells::SetSuggests: no shadow pool in the scene");
        return;
    }
    const Color faint{1, 1, 1, static_cast<float>(SUGGEST_ALPHA) / 255.0f};
    for (const BPoint& p : matrix) {
        const Transform* at = TransformOf(p.x, p.y);
        if (!at) continue;
        CellShadown* shadow = pool->GetObjectForType("CellShadown", false, true, true);
        if (!shadow) continue;
        shadow->SetSprite(idSprite, faint);
        shadow->SetTranform(scale, at->position());
    }
}

void Cells::CheckAbilitySpriteCells(const std::vector<BPoint>& matrix, int idSprite) {
    std::vector<int> rows, columns;
    DistinctLines(matrix, "CheckAbilitySpriteCells", rows, columns);
    for (const BPoint& p : matrix)
        if (Cell* cell = GetCell(p.x, p.y)) cell->SetIsAbilityFull(true);
    const int n = static_cast<int>(cells.size());
    for (int r : rows)
        if (LineAll(true, r, PreviewFull))
            for (int j = 0; j < n; ++j) cells[static_cast<size_t>(r)][static_cast<size_t>(j)]->ChangeSprite(idSprite, r, j);
    for (int c : columns)
        if (LineAll(false, c, PreviewFull))
            for (int i = 0; i < n; ++i) cells[static_cast<size_t>(i)][static_cast<size_t>(c)]->ChangeSprite(idSprite, i, c);
}

void Cells::ResetAbilitySpriteCells(const std::vector<BPoint>& matrix) {
    // No target cells yet: the piece has not been over the board.
    if (matrix.empty()) return;
    std::vector<int> rows, columns;
    DistinctLines(matrix, "ResetAbilitySpriteCells", rows, columns);
    for (const BPoint& p : matrix)
        if (Cell* cell = GetCell(p.x, p.y)) cell->SetIsAbilityFull(false);
    const int n = static_cast<int>(cells.size());
    for (int r : rows)
        for (int j = 0; j < n; ++j)
            if (Cell* cell = cells[static_cast<size_t>(r)][static_cast<size_t>(j)].Get()) cell->ResetSprite(r, j);
    for (int c : columns)
        for (int i = 0; i < n; ++i)
            if (Cell* cell = cells[static_cast<size_t>(i)][static_cast<size_t>(c)].Get()) cell->ResetSprite(i, c);
}

void Cells::SetUnique(const std::vector<BPoint>& matrix) {
    Pools* pools = Pools::instance;
    if (!pools) {
        Log::Error("Cells::SetUnique: no template factory in the scene");
        return;
    }
    // A new hint replaces the one standing: two continue checks in a row (a tutorial level is
    // loaded and checked inside the step that follows a placement) would stack the markers.
    ResetUnique();
    for (const BPoint& p : matrix) {
        const Transform* at = TransformOf(p.x, p.y);
        if (!at) continue;
        GameObject* marker = pools->GetObjectForType("Suggest");
        if (!marker) continue;
        marker->transform.SetPosition(at->position() - Vec3{0, 0, 0.05f});
        marker->SetParent(&gameObject());
        marker->transform.localScale = Vec3::One() * Data::scaleBlockTypeGame;
        listUnique.emplace_back(marker);
    }
}

void Cells::ResetUnique() {
    Pools* pools = Pools::instance;
    for (const Ref<GameObject>& marker : listUnique) {
        if (!marker) continue;
        if (pools)
            pools->PoolObject(marker.Get(), 0);
        else
            Destroy(marker.Get());
    }
    listUnique.clear();
}
