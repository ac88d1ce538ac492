// The play controller's part in the special items: when bombs, rockets and time bonuses appear,
// the bomb countdown, the ends by explosion and by time, restoring items, and their dump.
#include <algorithm>
#include <string>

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
        Json out = Json::array();
        if (PoolsBomb::instance)
            for (const Ref<Bomb>& ref : PoolsBomb::instance->listBomb)
                if (const Bomb* b = ref.Get())
                    out.push_back({{"i", b->IBomb}, {"j", b->JBomb}, {"count", b->Count}, {"isEat", b->IsEat}});
        return out;
    });
    StateDump::Register("countStep", [] { return Json(Manager::instance ? Manager::instance->countStep : 0); });
    StateDump::Register("timeAdds", [] {
        Json out = Json::array();
        if (PoolAddTime::instance)
            for (const Ref<TimeAdd>& ref : PoolAddTime::instance->listAddTime)
                if (const TimeAdd* t = ref.Get())
                    out.push_back({{"i", t->IAddTime}, {"j", t->JAddTime}, {"count", t->Count}, {"isEat", t->IsEat}});
        return out;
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
        Json out = Json::array();
        if (PoolsRocket::instance)
            for (const Ref<Rocket>& ref : PoolsRocket::instance->pooledObjects)
                if (const Rocket* r = ref.Get()) out.push_back({{"i", r->IRocket}, {"j", r->JRocket}});
        return out;
    });
    StateDump::Register("rocketFlights", [] {
        Json out = Json::array();
        if (PoolsRocket::instance)
            for (const Ref<RocketFly>& ref : PoolsRocket::instance->rocketFlyObjects)
                if (const RocketFly* f = ref.Get()) {
                    const Vec3 p = f->transform().position();
                    out.push_back({{"i", f->IRocket}, {"j", f->JRocket}, {"z", f->ZRocket}, {"position", {p.x, p.y, p.z}}});
                }
        return out;
    });
}
