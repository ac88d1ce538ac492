// Line clearing and scoring: the lines a placement completes, their points, the label and praise,
// the clear that ripples out from the placed piece, and the whole-board and single-cell clears.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "audio/SoundManager.h"
#include "board/Cell.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "items/Bomb.h"
#include "items/CellShadown.h"
#include "items/PoolAddTime.h"
#include "items/PoolCrack.h"
#include "items/PoolsBomb.h"
#include "items/PoolsCellShadown.h"
#include "items/PoolsRocket.h"
#include "items/Rocket.h"
#include "items/ScoreAndEffect.h"
#include "items/TimeAdd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/time/TweenEngine.h"
#include "play/Manager.h"

namespace {
/// The cell is occupied.
bool Occupied(const Cell& cell) { return cell.Status() != Cell::EMPTY; }
/// Tutorial steps are 0 … 3; points count only after them.
bool TutorialOver() { return Data::countHelp > 3; }
/// Calls act(item) for each live item of `list` standing on cell (i, j), over a copy of the list:
/// an item acted on with no delay leaves the list at once. Most cells have none: no copy then.
template <class T, class Act>
void ForItemsOn(const std::vector<Ref<T>>& list, int i, int j, Act act) {
    auto on = [i, j](const Ref<T>& item) { return item && item->CheckVisible(i, j); };
    if (std::none_of(list.begin(), list.end(), on)) return;
    const std::vector<Ref<T>> copy = list;
    for (const Ref<T>& item : copy)
        if (on(item)) act(item.Get());
}
}  // namespace

int Cells::LineBonus(int row) {
    switch (row) {
        case 1: return 72;
        case 2: return 216;
        case 3: return 432;
        case 4: return 864;
        default: return 1440;
    }
}

const char* Cells::PraiseSound(int row) {
    switch (row) {
        case 1: return "";
        case 2: return "sound_good";
        case 3: return "sound_great";
        case 4: return "sound_amazing";
        default: return "sound_exilent";
    }
}

int Cells::GetScore(int row) {
    if (row < 1) Log::Warning("Cells::GetScore: " + std::to_string(row) + " lines; scoring and praising as 5 or more");
    const std::string praise = PraiseSound(row);
    if (!praise.empty()) SoundManager::PlaySound(praise, PRAISE_VOLUME);
    return LineBonus(row);
}

int Cells::CheckFullCells(const std::vector<BPoint>& matrix, int idTypeBlock) {
    std::vector<int> rows, columns;
    DistinctLines(matrix, "CheckFullCells", rows, columns);
    const int n = static_cast<int>(cells.size());
    int lines = 0;
    auto mark = [&](int i, int j) {
        Cell& cell = *cells[static_cast<size_t>(i)][static_cast<size_t>(j)];
        cell.IsAbilityEat = true;
        if (cell.IsRocket()) Data::isHaveRocketFly = true;
    };
    for (int r : rows) {
        if (!LineAll(true, r, Occupied)) continue;
        ++lines;
        for (int j = 0; j < n; ++j) mark(r, j);
    }
    for (int c : columns) {
        if (!LineAll(false, c, Occupied)) continue;
        ++lines;
        for (int i = 0; i < n; ++i) mark(i, c);
    }
    if (lines == 0) return 0;
    SoundManager::PlayErase();
    // The praise plays once per clear: the label below reads the bonus silently.
    const int bonus = GetScore(lines);
    if (TutorialOver()) {
        if (Manager* manager = Manager::instance)
            manager->SetScore(bonus);
        else
            Log::Warning("Cells::CheckFullCells: no play controller to take " + std::to_string(bonus) + " points");
    }
    SetLabelScore(matrix, lines, idTypeBlock);
    return lines;
}

void Cells::SetLabelScore(const std::vector<BPoint>& matrix, int row, int idTypeBlock) {
    Vec3 sum{0, 0, 0};
    int count = 0;
    for (const BPoint& p : matrix) {
        const Cell* cell = GetCell(p.x, p.y);
        if (!cell || !cell->IsAbilityEat) continue;
        sum = sum + cell->transform().position();
        ++count;
    }
    if (count == 0) return;
    const float x = sum.x / static_cast<float>(count);
    const float y = sum.y / static_cast<float>(count);
    if (Manager* manager = Manager::instance) manager->PlaySkeletonGraphic(true);
    if (ScoreAndEffect* label = ScoreAndEffect::instance)
        label->SetActive(row, idTypeBlock, {x, y, -3}, LineBonus(row));
    else
        Log::Error("Cells::SetLabelScore: no score pop-up in the scene");
}

bool Cells::IsMarked(int i, int j) const {
    const Cell* cell = cells[static_cast<size_t>(i)][static_cast<size_t>(j)].Get();
    return cell && cell->IsAbilityEat;
}

void Cells::EatCells(const std::vector<BPoint>& matrix, int idSprite) {
    if (PoolCrack* cracks = PoolCrack::instance) cracks->PoolObject(true);
    const int n = static_cast<int>(cells.size());
    for (const BPoint& p : matrix) {
        if (!InRange(p.x, p.y, "EatCells")) continue;
        const int r = p.x, c = p.y;
        // EatCell clears the mark, so the first placed square to reach a cell sets its delay.
        for (int j = 0; j < n; ++j)
            if (IsMarked(r, j)) EatCell(r, j, c - j, idSprite, false);
        for (int i = 0; i < n; ++i)
            if (IsMarked(i, c)) EatCell(i, c, r - i, idSprite, false);
    }
}

void Cells::EatCell(int i, int j, int delta, int idSprite, bool) {
    Cell* cell = GetCell(i, j);
    if (!cell) return;
    SetActiveCell(false, 0, 0, i, j);
    cell->isAbilityFull = false;
    cell->IsAbilityEat = false;
    SetActiveEffect(idSprite, i, j, delta);
}

void Cells::SetActiveEffect(int idSprite, int i, int j, int delta) {
    Cell* cell = GetCell(i, j);
    if (!cell) return;
    const float wait = RIPPLE_STEP * static_cast<float>(std::abs(delta));
    PoolsCellShadown* shadows = PoolsCellShadown::instance;
    CellShadown* shadow = shadows ? shadows->GetObjectForType("CellShadown", false, true, false) : nullptr;
    if (shadow) {
        shadow->SetSprite(idSprite, Color::White());
        shadow->SetTranform(1, cell->transform().position());
    }
    // The cell's ripple moment is one call: its burst, then its shadow goes (destroyed after a
    // wait, recycled at once without one), then its mask goes off; each only if still there.
    auto moment = [cell = Ref<Cell>(cell), shadow = Ref<CellShadown>(shadow), idSprite, wait] {
        if (cell) cell->EatEffect(idSprite, 0, 0, 0, false);
        if (PoolsCellShadown* pool = PoolsCellShadown::instance; pool && shadow) pool->PoolObject(shadow.Get(), wait > 0);
        if (cell) cell->SetSpriteMask(false, 0);
    };
    if (wait == 0)
        moment();
    else
        TweenEngine::CallAfter(wait, std::move(moment));
    if (PoolsRocket* rockets = PoolsRocket::instance)
        ForItemsOn(rockets->pooledObjects, i, j, [delta](Rocket* rocket) { rocket->SetInvisible(delta); });
    if (Data::idTypeGame == 11)
        if (PoolsBomb* bombs = PoolsBomb::instance)
            ForItemsOn(bombs->listBomb, i, j, [bombs, wait](Bomb* bomb) { bombs->PoolObject(bomb, wait); });
    if (Data::idTypeGame == 9)
        if (PoolAddTime* bonuses = PoolAddTime::instance)
            ForItemsOn(bonuses->listAddTime, i, j, [bonuses, wait](TimeAdd* bonus) { bonuses->PoolObject(bonus, wait); });
}

bool Cells::EatCells() {
    bool any = false;
    const int n = static_cast<int>(cells.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const Cell* cell = cells[static_cast<size_t>(i)][static_cast<size_t>(j)].Get();
            if (!cell || !Occupied(*cell)) continue;
            any = true;
            EatCell(i, j, 0, cell->IdSprite, true);
        }
    SoundManager::PlayRestartGame();
    return any;
}

void Cells::EatCells(int i, int j) {
    const Cell* cell = GetCell(i, j);
    if (cell && Occupied(*cell)) EatCell(i, j, 0, cell->IdSprite, false);
}
