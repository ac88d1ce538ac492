// Special items on the board: choosing their cells, placing bombs, rockets and time bonuses,
// and counting bombs and bonuses down.
#include <string>
#include <vector>

#include "board/Cell.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "items/Bomb.h"
#include "items/PoolAddTime.h"
#include "items/PoolsBomb.h"
#include "items/PoolsRocket.h"
#include "items/Rocket.h"
#include "items/TimeAdd.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace {
/// How far in front of its cell a new item stands, and a restored bomb.
constexpr float ITEM_DZ = 0.3f, RESTORED_BOMB_DZ = 0.1f;
/// Seconds a new time bonus is worth: 5 … 10.
constexpr int BONUS_MIN = 5, BONUS_MAX = 10;
}  // namespace

// Draws squares blindly, so one may come up twice and the search can fail although a suitable cell
// exists. With a single candidate among 64 squares, 64 draws miss it about 36 % of the time. The
// outputs are written only on success.
bool Cells::DrawItemCell(int& i, int& j) const {
    const int n = static_cast<int>(cells.size());
    for (int draw = 0; draw < n * n; ++draw) {
        const int r = Random::Range(0, n);
        const int c = Random::Range(0, n);
        const Cell* cell = cells[static_cast<size_t>(r)][static_cast<size_t>(c)].Get();
        if (!cell) continue;
        const int status = cell->Status();
        // Plain jewels and stars remain as candidates; a star drawn here loses its star status
        // when the item's status is stored.
        if (status == Cell::EMPTY || status == Cell::BOMB || status == Cell::ROCKET || status == Cell::ADD_TIME) continue;
        i = r;
        j = c;
        return true;
    }
    return false;
}

bool Cells::MarkItemCell(int i, int j, int status, float dz, Vec3& position) {
    Cell* cell = GetCell(i, j);
    if (!cell) return false;
    cell->SetStatus(status);
    cell->ChangeColor({1, 1, 1, ITEM_TINT_ALPHA});
    // A smaller z is nearer the viewer: a cell at z 0 with dz 0.3 puts the item at -0.3.
    position = cell->transform().position() - Vec3{0, 0, dz};
    return true;
}

bool Cells::SetActiveBomb() {
    int i = 0, j = 0;
    // The cell is drawn before the pool is asked, so a failed draw takes no bomb out of it.
    if (!DrawItemCell(i, j)) return false;
    Vec3 at;
    if (!MarkItemCell(i, j, Cell::BOMB, ITEM_DZ, at)) return false;
    Bomb* bomb = PoolsBomb::instance ? PoolsBomb::instance->GetObjectForType() : nullptr;
    if (!bomb) {
        Log::Error("Cells::SetActiveBomb: no bomb to arm on (" + std::to_string(i) + ", " + std::to_string(j) + ")");
        return false;
    }
    bomb->SetTranform(at, i, j);
    bomb->SetCount(BOMB_COUNT);
    return true;
}

void Cells::CreateBomb(int i, int j, int count) {
    const Transform* at = TransformOf(i, j);
    // The pool is asked only when the cell has a transform, so a position off the board uses up no
    // bomb.
    Bomb* bomb = at && PoolsBomb::instance ? PoolsBomb::instance->GetObjectForType() : nullptr;
    if (!bomb) return;
    bomb->SetTranform(at->position() - Vec3{0, 0, RESTORED_BOMB_DZ}, i, j);
    bomb->SetCount(count);
}

// The walk stops at the first explosion, so bombs later in the list keep their count. Counts 3, 1,
// 5 become 2, 0, 5: the second explodes and the third is not touched.
bool Cells::CheckExplose() {
    if (!PoolsBomb::instance) return false;
    // A copy: the explosion empties the live list.
    const std::vector<Ref<Bomb>> live = PoolsBomb::instance->listBomb;
    for (const Ref<Bomb>& ref : live) {
        Bomb* bomb = ref.Get();
        if (!bomb || bomb->IsEat) continue;
        bomb->Count -= 1;
        bomb->SetTxtCount();
        if (bomb->Count >= 1) continue;
        // A bomb at 0 on an empty cell does not explode and does not end the walk; those after it
        // are still counted.
        if (!IsActiveCell(bomb->IBomb, bomb->JBomb)) continue;
        bomb->SetState(2);
        return true;
    }
    return false;
}

// Each placement changes its cell's status before the next draw, so two rockets never share a
// cell. A failed draw uses up its turn, so fewer than max may appear.
void Cells::SetActiveRocket(int max) {
    for (int k = 0; k < max; ++k) {
        int i = 0, j = 0;
        if (DrawItemCell(i, j)) CreateRocket(i, j);
    }
}

void Cells::CreateRocket(int i, int j) {
    Vec3 at;
    if (!MarkItemCell(i, j, Cell::ROCKET, ITEM_DZ, at)) return;
    if (Rocket* rocket = PoolsRocket::instance ? PoolsRocket::instance->GetRocket() : nullptr)
        rocket->SetTranform(at, i, j);
}

void Cells::SetActiveAddTime(int max) {
    for (int k = 0; k < max; ++k) {
        int i = 0, j = 0;
        // The upper bound of Range is exclusive, hence the + 1 that lets 10 s come up.
        if (DrawItemCell(i, j)) CreateAddTime(i, j, Random::Range(BONUS_MIN, BONUS_MAX + 1));
    }
}

void Cells::CreateAddTime(int i, int j, int time) {
    Vec3 at;
    if (!MarkItemCell(i, j, Cell::ADD_TIME, ITEM_DZ, at)) return;
    TimeAdd* bonus = PoolAddTime::instance ? PoolAddTime::instance->GetObjectForType() : nullptr;
    if (!bonus) return;
    bonus->SetCount(time);
    bonus->SetTranform(at, i, j);
}

// Unlike the bomb countdown, this walk has no early end: several bonuses can expire in the same
// tick.
void Cells::CheckAddTime() {
    if (!PoolAddTime::instance) return;
    // A copy: an expiring bonus leaves the live list at once, and the ones after it still count.
    const std::vector<Ref<TimeAdd>> live = PoolAddTime::instance->listAddTime;
    for (const Ref<TimeAdd>& ref : live) {
        TimeAdd* bonus = ref.Get();
        if (!bonus || bonus->IsEat) continue;
        bonus->Count -= 1;
        bonus->SetTxtCount();
        if (bonus->Count > 0) continue;
        // The cell is restored while the bonus still holds its coordinates, before it goes back to
        // the pool. The status becomes plain jewel even if the cell was a star before, and the
        // cell can be drawn for a new item again.
        if (Cell* cell = GetCell(bonus->IAddTime, bonus->JAddTime)) {
            cell->SetStatus(Cell::JEWEL);
            cell->ChangeColor(Color::White());
        }
        PoolAddTime::instance->PoolObject(bonus, 0);
    }
}
