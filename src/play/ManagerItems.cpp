// The play controller's part in the special items: when bombs, rockets and time bonuses appear,
// the bomb countdown, the ends by explosion and by time, restoring items, and their dump.
#include <algorithm>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "board/Cell.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "items/Bomb.h"
#include "items/PoolAddTime.h"
#include "items/PoolsBomb.h"
#include "items/PoolsRocket.h"
#include "items/Rocket.h"
#include "items/RocketFly.h"
#include "items/TimeAdd.h"
#include "items/TimeCount.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/StateDump.h"
#include "platform/core/Transform.h"
#include "platform/time/TweenEngine.h"
#include "play/Manager.h"

namespace {
/// The draw from 1 … 999 that decides whether items appear passes below `below` modulo 100.
bool ChancePasses(int below) { return Random::Range(1, 1000) % 100 < below; }
/// Rockets: a remainder of at most 4 (49 in 999); time bonuses: below 20 (199 in 999).
constexpr int ROCKET_CHANCE = 5, ADD_TIME_CHANCE = 20;
/// Items per appearance: 1 … 4.
int HowMany() { return Random::Range(1, 5); }

/// One entry per live item of a pool's list (empty without the pool).
template <class T, class Fn>
nlohmann::ordered_json ListJson(const std::vector<Ref<T>>* list, Fn entry) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    if (list)
        for (const Ref<T>& ref : *list)
            if (const T* item = ref.Get()) out.push_back(entry(*item));
    return out;
}

/// A count read back from a stored game, kept within what play can make of it.
int StoredCount(int value, int most, const char* what, int i, int j) {
    const int kept = std::clamp(value, 1, most);
    if (kept != value)
        Log::Warning(std::string("Saved game: ") + what + " " + std::to_string(value) + " on (" + std::to_string(i) + ", " +
                     std::to_string(j) + ") is outside 1 … " + std::to_string(most) + "; restored as " + std::to_string(kept));
    return kept;
}
}  // namespace

void Manager::CreateBomb() {
    if (Data::idTypeGame != 11) return;
    countStep += 1;
    if (countStep >= BOMB_STEPS && Cells::instance && Cells::instance->SetActiveBomb()) {
        SoundManager::PlaySound("boomActive", 1);
        countStep = 0;
    }
}

void Manager::CheckBomb() {
    if (Data::idTypeGame != 11 || !Cells::instance) return;
    if (!Cells::instance->CheckExplose()) return;
    SoundManager::PlaySound("boomBreak", 1);
    EndWithBanner();
}

void Manager::CreateRocket() {
    ++countRocket;
    if (!ChancePasses(ROCKET_CHANCE)) return;
    if (Cells::instance) Cells::instance->SetActiveRocket(HowMany());
}

void Manager::CreateAddTime() {
    if (Data::idTypeGame != 9) return;
    ++countRocket;
    if (!ChancePasses(ADD_TIME_CHANCE)) return;
    if (Cells::instance) Cells::instance->SetActiveAddTime(HowMany());
}

void Manager::EndWithBanner() {
    // One end per game: an explosion and the time running out never both end it.
    if (Data::isGameOver) return;
    SetTxtEnd(true, false);
    Data::isPauseGame = true;
    // The game is over from here: nothing is saved on leaving, and no continue check (a rocket
    // landing during the banner) can open the revive offer or start a second end.
    Data::isGameOver = true;
    // The loss is decided now: leaving during the banner must not bring the old save back.
    StoreBestAndDropSave();
    Ref<Manager> self(this);
    TweenEngine::DelayedCall(ITEM_END_DELAY, [self] {
        if (self) self->GameOverFunction();
    })->SetTarget(this);
}

void Manager::RestoreItem(int i, int j, int status, int count, int addTime) {
    Cells* cells = Cells::instance;
    if (!cells) return;
    if (status == Cell::BOMB && Data::idTypeGame == 11)
        cells->CreateBomb(i, j, StoredCount(count, Cells::BOMB_COUNT, "bomb count", i, j));
    else if (status == Cell::ROCKET)
        cells->CreateRocket(i, j);
    else if (status == Cell::ADD_TIME && Data::idTypeGame == 9)
        cells->CreateAddTime(i, j, StoredCount(addTime, static_cast<int>(TimeCount::MAX_SECONDS), "time bonus", i, j));
}

void Manager::StartClock(float seconds) {
    if (Data::idTypeGame == 9 && TimeCount::instance) TimeCount::instance->SetActive(true, seconds);
}

void Manager::RegisterItemsDump() {
    using Json = nlohmann::ordered_json;
    StateDump::Register("bombs", [] {
        return ListJson(PoolsBomb::instance ? &PoolsBomb::instance->listBomb : nullptr, [](const Bomb& b) {
            return Json{{"i", b.IBomb}, {"j", b.JBomb}, {"count", b.Count}, {"isEat", b.IsEat}};
        });
    });
    StateDump::Register("countStep", [] { return Json(Manager::instance ? Manager::instance->countStep : 0); });
    StateDump::Register("timeAdds", [] {
        return ListJson(PoolAddTime::instance ? &PoolAddTime::instance->listAddTime : nullptr, [](const TimeAdd& t) {
            return Json{{"i", t.IAddTime}, {"j", t.JAddTime}, {"count", t.Count}, {"isEat", t.IsEat}};
        });
    });
    StateDump::Register("clock", [] {
        const TimeCount* c = TimeCount::instance;
        if (!c) return Json(nullptr);
        return Json{{"countTimeLeft", c->countTimeLeft},
                    {"running", c->IsRunning()},
                    {"barWidth", c->BarWidth()},
                    {"state", c->StateName()}};
    });
    StateDump::Register("rockets", [] {
        return ListJson(PoolsRocket::instance ? &PoolsRocket::instance->pooledObjects : nullptr,
                        [](const Rocket& r) { return Json{{"i", r.IRocket}, {"j", r.JRocket}}; });
    });
    StateDump::Register("rocketFlights", [] {
        return ListJson(PoolsRocket::instance ? &PoolsRocket::instance->rocketFlyObjects : nullptr, [](const RocketFly& f) {
            const Vec3 p = f.transform().position();
            return Json{{"i", f.IRocket}, {"j", f.JRocket}, {"z", f.ZRocket}, {"position", {p.x, p.y, p.z}}};
        });
    });
}
