// Saved games with items: a restored item is the same object as a new one, with its count, its
// depth and its jewel's tint, and the bomb and timed modes resume exactly where they stood.
#include "scene/ItemsTestSupport.h"

#include <cmath>
#include <functional>

#include "items/Bomb.h"
#include "items/PoolAddTime.h"
#include "items/PoolsBomb.h"
#include "items/PoolsRocket.h"
#include "items/Rocket.h"
#include "items/TimeAdd.h"
#include "items/TimeCount.h"
#include "platform/core/StateDump.h"
#include "platform/render/Renderer.h"

namespace {

/// A snapshot with one jewel on (0, 0), the item cell (2, 3) and a single square waiting.
std::string Snapshot(int status, int count, int addTime, int countStep, float countTimeLeft) {
    return R"({"score": 40, "countStep": )" + std::to_string(countStep) + R"(, "countTimeLeft": )" +
           std::to_string(countTimeLeft) +
           R"(, "cells": [{"i": 0, "j": 0, "idSprite": 1, "status": 1, "count": 0, "addTime": 0},
                          {"i": 2, "j": 3, "idSprite": 4, "status": )" +
           std::to_string(status) + R"(, "count": )" + std::to_string(count) + R"(, "addTime": )" +
           std::to_string(addTime) + R"(}],
              "blocks": [{"id": 0, "idPosInBot": 0, "idTypeJewel": 2}]})";
}

struct RestoreCase {
    const char* name;
    int mode;
    std::string snapshot;
    float dz;     ///< Depth of the item in front of its cell.
    float alpha;  ///< The jewel under it.
    /// The item on (2, 3), checked against what was saved.
    std::function<Component*()> item;
    std::function<void(ItemsGame&, Component&)> check;
};
void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class ItemsSaved : public ItemsGame, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(ItemsSaved, ARestoredItemStandsAsANewOneWouldWithWhatItHad) {
    const RestoreCase c = GetParam();
    Open(c.mode, c.snapshot);
    Component* item = c.item();
    ASSERT_NE(item, nullptr);
    const Cell& cell = At(2, 3);
    EXPECT_NEAR(item->transform().position().x, cell.transform().position().x, 1e-4);
    EXPECT_NEAR(item->transform().position().z, cell.transform().position().z - c.dz, 1e-4);
    EXPECT_NEAR(cell.sprFront->color.a, c.alpha, 1e-3);
    c.check(*this, *item);
}

INSTANTIATE_TEST_SUITE_P(
    Items, ItemsSaved,
    ::testing::Values(
        // The bomb shows 4 on an untinted jewel, and arming goes on from the saved count:
        // two more placements without a clear make the sixth.
        RestoreCase{"BombMode", 11, Snapshot(Cell::BOMB, 4, 0, 4, 0), 0.1f, 1.0f,
                    [] { return static_cast<Component*>(PoolsBomb::instance->listBomb.front().Get()); },
                    [](ItemsGame& g, Component& o) {
                        auto& bomb = static_cast<Bomb&>(o);
                        EXPECT_EQ(bomb.Count, 4);
                        EXPECT_EQ(bomb.txtCount->text, "4");
                        EXPECT_EQ(g.manager().countStep, 4);
                        g.PlaceSingle(6, 6);
                        EXPECT_EQ(bomb.Count, 3);
                        EXPECT_EQ(PoolsBomb::instance->listBomb.size(), 1u);
                        g.PlaceSingle(4, 6);
                        EXPECT_EQ(PoolsBomb::instance->listBomb.size(), 2u) << "the sixth placement arms";
                        EXPECT_EQ(g.manager().countStep, 0);
                    }},
        // 37 s left and a bonus showing 6 resume as they were, and count on together.
        RestoreCase{"TimedMode", 9, Snapshot(Cell::ADD_TIME, 0, 6, 0, 37), 0.3f, 200.0f / 255,
                    [] { return static_cast<Component*>(PoolAddTime::instance->listAddTime.front().Get()); },
                    [](ItemsGame& g, Component& o) {
                        auto& bonus = static_cast<TimeAdd&>(o);
                        EXPECT_EQ(bonus.Count, 6);
                        EXPECT_EQ(bonus.txtCount->text, "6");
                        TimeCount& clock = *TimeCount::instance;
                        EXPECT_EQ(clock.countTimeLeft, 37);
                        EXPECT_EQ(clock.txtTime->text, "37");
                        EXPECT_NEAR(clock.BarWidth(), TimeCount::BAR_WIDTH * 37 / 120, 1e-4);
                        g.t->Advance(1.5);
                        EXPECT_EQ(clock.countTimeLeft, 36) << "the first tick 2 s after the resume";
                        EXPECT_EQ(bonus.Count, 5);
                    }},
        // A rocket in a classic game: dimmed jewel, growing in like a new one.
        RestoreCase{"RocketInAClassicGame", 8, Snapshot(Cell::ROCKET, 0, 0, 0, 0), 0.3f, 200.0f / 255,
                    [] { return static_cast<Component*>(PoolsRocket::instance->pooledObjects.front().Get()); },
                    [](ItemsGame&, Component& o) {
                        EXPECT_NEAR(o.transform().localScale.x, Data::scaleBlockTypeGame, 1e-3);
                        EXPECT_EQ(static_cast<Rocket&>(o).IRocket, 2);
                        EXPECT_EQ(static_cast<Rocket&>(o).JRocket, 3);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemsGame, ATimedGameSavedAndResumedKeepsItsClockAndBonuses) {
    Open(9);
    Jewel(4, 4);
    board().CreateAddTime(4, 4, 8);
    TimeCount::instance->SetActive(true, 55);
    manager().OnApplicationPause(true);
    const std::string saved = Utilities::PlayerPrefs::GetString(Data::KEY_GAME_DATA).value_or("");
    Open(9, saved);
    EXPECT_EQ(TimeCount::instance->countTimeLeft, 55);
    ASSERT_EQ(PoolAddTime::instance->listAddTime.size(), 1u);
    EXPECT_EQ(PoolAddTime::instance->listAddTime.front()->Count, 8);
}

}  // namespace

namespace {

TEST_F(ItemsGame, TheDumpListsEveryItemAndTheClock) {
    Open(9);
    board().SetActiveCell(true, 1, Cell::BOMB, 1, 1);
    board().CreateBomb(1, 1, 4);
    Jewel(2, 2);
    board().CreateAddTime(2, 2, 7);
    Jewel(3, 3);
    board().CreateRocket(3, 3);
    Jewel(5, 5);
    board().CreateRocket(5, 5);
    board().EatCells(5, 5);  // its four flights leave
    manager().countStep = 2;
    TimeCount::instance->SetActive(true, 90);
    const nlohmann::ordered_json d = StateDump::Dump();
    EXPECT_EQ(d["bombs"], nlohmann::ordered_json::parse(R"([{"i": 1, "j": 1, "count": 4, "isEat": false}])"));
    EXPECT_EQ(d["countStep"], 2);
    EXPECT_EQ(d["timeAdds"], nlohmann::ordered_json::parse(R"([{"i": 2, "j": 2, "count": 7, "isEat": false}])"));
    EXPECT_EQ(d["clock"]["countTimeLeft"], 90.0);
    EXPECT_EQ(d["clock"]["running"], true);
    EXPECT_NEAR(d["clock"]["barWidth"].get<float>(), TimeCount::BAR_WIDTH * 90 / 120, 1e-4);
    EXPECT_EQ(d["rockets"], nlohmann::ordered_json::parse(R"([{"i": 3, "j": 3}])"));
    ASSERT_EQ(d["rocketFlights"].size(), 4u);
    for (int z = 0; z < 4; ++z) {
        const auto& f = d["rocketFlights"][static_cast<size_t>(z)];
        EXPECT_EQ(f["i"], 5);
        EXPECT_EQ(f["j"], 5);
        EXPECT_EQ(f["z"], z);
        EXPECT_EQ(f["position"].size(), 3u);
    }
}

}  // namespace
