// The seven pools in a headless game: copies by name, recycling, delayed returns, item
// registries and the firing of rockets; delayed actions whose object has gone do nothing.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "scene/BoardWorldTest.h"

#include "items/Bomb.h"
#include "items/CellShadown.h"
#include "items/CrackController.h"
#include "items/PoolAddTime.h"
#include "items/PoolCrack.h"
#include "items/Pools.h"
#include "items/PoolsBomb.h"
#include "items/PoolsCellShadown.h"
#include "items/PoolsRocket.h"
#include "items/Rocket.h"
#include "items/RocketFly.h"
#include "items/TimeAdd.h"
#include "platform/core/StateDump.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "support/LogCapture.h"

namespace {

class PoolsWorld : public BoardWorldTest {
protected:
    // The base set-up has to run before the board is built. The sounds are then read once and
    // discarded, so that each later check lists only what its own test played.
    void SetUp() override {
        BoardWorldTest::SetUp();
        LoadBuilt(11);
        Sounds();
    }
    // Hands out a shadow from the free list, or a new one when that list is empty. With isSuggest
    // it is also entered in the preview list, which ResetSuggest later empties.
    static CellShadown* Shadow(bool isSuggest = false) {
        return PoolsCellShadown::instance->GetObjectForType("CellShadown", false, true, isSuggest);
    }
};

TEST_F(PoolsWorld, FactoryCopiesByExactNameAndDestroysOnlyItsOwnNames) {
    Pools& pools = *Pools::instance;
    GameObject* a = pools.GetObjectForType("Explosive");
    GameObject* b = pools.GetObjectForType("Explosive");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name, "Explosive");
    EXPECT_EQ(b->parent(), &pools.gameObject());
    {
        LogCapture log(LogCapture::Keep::WarningsAndErrors);
        // The lookup is case-sensitive: a lower-case first letter already makes the name unknown,
        // which gives null and a logged error.
        EXPECT_EQ(pools.GetObjectForType("explosive"), nullptr);
        EXPECT_TRUE(log.Contains(Log::Level::Error, "'explosive'"));
    }
    EXPECT_EQ(pools.gameObject().children().size(), 2u) << "an unknown name makes nothing";

    // This object is a child of the pool but does not carry the name of something the pool copies,
    // so returning it must leave it alive.
    GameObject* stranger = GameObject::Create("Stranger", &pools.gameObject());
    pools.PoolObject(stranger, 0);
    pools.PoolObject(a, 0);
    pools.PoolObject(b, 0.5f);
    // Destruction shows only after a frame. By then the first copy is gone, while the second still
    // waits out its 0.5 s, leaving two children.
    Advance(FRAME);
    EXPECT_EQ(StateDump::Dump()["pools"]["Pools"], 2) << "the stranger and the delayed copy are alive";
    Advance(0.5);
    EXPECT_EQ(StateDump::Dump()["pools"]["Pools"], 1) << "only the stranger is left";
}

// A clearing shadow stays for its ripple delay and is then destroyed; with delta 0 it goes
// straight back to the free list and is the next one handed out.
struct ShadowCase {
    int delta;
    bool recycled;
};

class PoolsShadow : public PoolsWorld, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(PoolsShadow, ReturnedByDelayIsDestroyedAtOnceIsRecycled) {
    const ShadowCase c = GetParam();
    CellShadown* shadow = Shadow();
    // The reference turns false once the shadow is destroyed, whereas the raw pointer would
    // dangle; after the wait only the reference may be tested.
    Ref<CellShadown> ref(shadow);
    shadow->SetSprite(2, Color::White());
    // The last argument also schedules the return: 0 gives the shadow back inside this call, other
    // values after 0.1 s per step.
    shadow->SetTranform(1, At(4, 4).transform().position(), c.delta);
    EXPECT_NEAR(shadow->transform().position().z, -0.1f, 1e-6);
    auto& idle = PoolsCellShadown::instance->pooledObjects;
    if (c.recycled) {
        ASSERT_EQ(idle.size(), 1u);
        EXPECT_FALSE(shadow->gameObject().activeSelf());
        EXPECT_EQ(Shadow(), shadow);
        EXPECT_TRUE(shadow->gameObject().activeSelf());
        // The shadow was taken again just above, so the free list is empty and this request has to
        // make another one.
        EXPECT_NE(Shadow(), shadow) << "made new while the free list is empty";
        PoolsCellShadown::instance->PoolObject(shadow, 0.0f);
        EXPECT_EQ(Shadow(), shadow);
        // Handed out again under the pool, active, and after the shadow made meanwhile.
        const GameObject& pool = PoolsCellShadown::instance->gameObject();
        EXPECT_TRUE(shadow->gameObject().activeInHierarchy());
        ASSERT_EQ(shadow->gameObject().parent(), &pool);
        EXPECT_EQ(pool.children()[pool.children().size() - 1].get(), &shadow->gameObject());
        return;
    }
    EXPECT_TRUE(idle.empty());
    // The sign of delta does not matter for the wait. The two checks straddle the moment of
    // return: for 3 they fall at 0.25 s and 0.35 s around 0.3 s, for -2 at 0.15 s and 0.25 s
    // around 0.2 s.
    Advance(0.1 * std::abs(c.delta) - 0.05);
    EXPECT_TRUE(ref && shadow->gameObject().activeSelf()) << "shown for the ripple delay";
    Advance(0.1);
    EXPECT_FALSE(ref) << "then destroyed";
    EXPECT_TRUE(idle.empty()) << "and never reused";
}

INSTANTIATE_TEST_SUITE_P(Pools, PoolsShadow, ::testing::Values(ShadowCase{0, true}, ShadowCase{3, false}, ShadowCase{-2, false}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the minus is spelled out: -2 becomes DeltaMinus2.
                             const int d = info.param.delta;
                             return (d < 0 ? "DeltaMinus" : "Delta") + std::to_string(std::abs(d));
                         });

TEST_F(PoolsWorld, PreviewShadowsGoIdleOnResetAndAllShadowsGoOnWipe) {
    PoolsCellShadown& pool = *PoolsCellShadown::instance;
    CellShadown* preview = Shadow(true);
    ASSERT_EQ(pool.pooledObjectsSuggest.size(), 1u);
    EXPECT_EQ(pool.GetObjectForType("Shadow", false, true, true), nullptr) << "only the template's name";
    // A reset keeps the previews for reuse: they move from the preview list to the free list and
    // are switched off, not destroyed.
    pool.ResetSuggest();
    EXPECT_TRUE(pool.pooledObjectsSuggest.empty());
    ASSERT_EQ(pool.pooledObjects.size(), 1u);
    EXPECT_FALSE(preview->gameObject().activeSelf());

    Shadow(true);
    // A plain shadow in use is not on the free list, so empty lists alone would not prove that it
    // went. The count of 0 in the dump after a frame does.
    Shadow(false);
    pool.PoolObjectChild();
    EXPECT_TRUE(pool.pooledObjects.empty());
    EXPECT_TRUE(pool.pooledObjectsSuggest.empty());
    Advance(FRAME);
    EXPECT_EQ(StateDump::Dump()["pools"]["PoolsCellShadown"], 0);
}

TEST_F(PoolsWorld, CracksReturnOnceAndDestroyedOnesAreNotReused) {
    PoolCrack& pool = *PoolCrack::instance;
    pool.GetObjectForType(false, true);
    pool.GetObjectForType(false, true);
    // Returns every crack handed out in one call. The argument chooses their fate: false keeps
    // them for reuse, true destroys them.
    pool.PoolObject(false);
    pool.PoolObject(false);
    EXPECT_EQ(pool.pooledObjects.size(), 2u) << "the second return finds nothing handed out";
    // Takes one of the two idle cracks, which the next call destroys. The other stays on the free
    // list, and the dump must agree with that count of one.
    pool.GetObjectForType(false, true);
    pool.PoolObject(true);
    Advance(FRAME);
    EXPECT_EQ(pool.pooledObjects.size(), 1u);
    EXPECT_EQ(StateDump::Dump()["pools"]["PoolCrack"], 1);
    CrackController* idle = pool.pooledObjects[0].Get();
    // With the first argument true the pool never makes a new crack: it gives the idle one, then
    // null.
    EXPECT_EQ(pool.GetObjectForType(true, true), idle);
    EXPECT_EQ(pool.GetObjectForType(true, true), nullptr) << "only pooled, none left";
}

TEST_F(PoolsWorld, TimeBonusReturnedWithADelayFliesBeforeLeavingTheList) {
    PoolAddTime& pool = *PoolAddTime::instance;
    TimeAdd* flying = pool.GetObjectForType();
    TimeAdd* quick = pool.GetObjectForType();
    flying->SetTranform(At(5, 5).transform().position(), 5, 5);
    // A return without delay takes the bonus off the list within the call, so the list holds only
    // the other one here.
    pool.PoolObject(quick, 0);
    ASSERT_EQ(pool.listAddTime.size(), 1u);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"appear"});

    pool.PoolObject(flying, 0.2f);
    // 0.7 s is 0.2 s of delay plus about 0.5 s of flight, which is long enough to see it rise and
    // too short for it to arrive.
    Advance(0.7);
    ASSERT_EQ(pool.listAddTime.size(), 1u) << "listed while it flies";
    EXPECT_GT(flying->transform().position().y, At(5, 5).transform().position().y + 0.3f) << "risen";
    Advance(2.0);
    EXPECT_TRUE(pool.listAddTime.empty());
    // The earlier check used up the first sound, so this one was played after it, during the
    // second bonus's return.
    EXPECT_EQ(Sounds(), std::vector<std::string>{"appear"});
}

TEST_F(PoolsWorld, FiredRocketLaunchesFourAndTheLastLandingEndsTheFlight) {
    PoolsRocket& pool = *PoolsRocket::instance;
    Rocket* corner = pool.GetRocket();
    corner->SetTranform(At(0, 0).transform().position() - Vec3{0, 0, 0.3f}, 0, 0);
    Rocket* stays = pool.GetRocket();
    stays->SetTranform(At(4, 4).transform().position(), 4, 4);
    // Set by hand because the test fires the rocket directly. It must start out true, or the check
    // that the last landing clears it would prove nothing.
    Data::isHaveRocketFly = true;
    corner->SetInvisible(2);
    // SetInvisible(2) waits 0.2 s, so the rocket must still be silent at 0.15 s and have fired by
    // 0.25 s.
    Advance(0.15);
    EXPECT_TRUE(pool.rocketFlyObjects.empty()) << "fires after its ripple delay";
    Advance(0.1);
    ASSERT_EQ(pool.rocketFlyObjects.size(), 4u);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"RocketsFlight9db"});
    for (int z = 0; z < 4; ++z) {
        const RocketFly& fly = *pool.rocketFlyObjects[static_cast<size_t>(z)];
        EXPECT_EQ(fly.ZRocket, z);
        // The index gives the heading in quarter turns: 0, 90, 180 and 270 degrees, one rocket for
        // each direction.
        EXPECT_EQ(fly.transform().localRotation, 90.0f * static_cast<float>(z));
        EXPECT_NEAR(fly.transform().position().z, -4.3f, 1e-5);
    }
    pool.PoolObject();  // the end of the game: rockets on the board go, flying ones fly on
    EXPECT_TRUE(pool.pooledObjects.empty());
    Advance(0.5);
    EXPECT_EQ(pool.rocketFlyObjects.size(), 4u);
    // The flag must stay up while rockets are in the air, and falls only when the flight list has
    // emptied.
    EXPECT_TRUE(Data::isHaveRocketFly);
    Advance(0.6);
    EXPECT_TRUE(pool.rocketFlyObjects.empty());
    EXPECT_FALSE(Data::isHaveRocketFly);
    EXPECT_TRUE(Sounds().empty()) << "the removed rocket never fired";
}

TEST_F(PoolsWorld, ShakeReachesOnlyTheFirstItemOnTheCell) {
    PoolsBomb& pool = *PoolsBomb::instance;
    Bomb* first = pool.GetObjectForType();
    Bomb* second = pool.GetObjectForType();
    first->SetTranform({1, 1, 0}, 3, 3);
    second->SetTranform({1, 1, 0}, 3, 3);
    pool.Effect(3, 3, true);
    // No bomb stands on this cell, so the call has to pass without touching the two on (3,3).
    pool.Effect(6, 6, true);
    EXPECT_TRUE(first->isShake);
    EXPECT_FALSE(second->isShake);
    Advance(0.3);
    EXPECT_GT(first->transform().localPosition.y, 1.0f);
    pool.Effect(3, 3, false);
    EXPECT_FALSE(first->isShake);
    // Stopping puts the bomb back on its stored rest position exactly. If it stayed where the
    // shake left it, repeated shakes would make it drift.
    EXPECT_EQ(first->transform().localPosition, first->localPos);
}

TEST_F(PoolsWorld, ExplodingBombRemovesEveryBombSilentlyAndLeavesItsExplosion) {
    PoolsBomb& pool = *PoolsBomb::instance;
    Bomb* bomb = pool.GetObjectForType();
    bomb->SetTranform(At(2, 2).transform().position(), 2, 2);
    // This bomb is never placed on a cell, which shows that the explosion clears the whole list
    // and not just the bomb that blew up.
    pool.GetObjectForType();
    bomb->SetState(1);
    EXPECT_EQ(pool.listBomb.size(), 2u) << "only state 2 explodes";
    bomb->SetState(2);
    // The list is already empty when SetState returns, before any frame has run.
    EXPECT_TRUE(pool.listBomb.empty());
    EXPECT_TRUE(Sounds().empty()) << "no defuse sound";
    Advance(FRAME);
    EXPECT_EQ(StateDump::Dump()["pools"]["Pools"], 1);
    // Together with the frame above this passes the 0.7 s life of the explosion, so the effect
    // pool must be empty again.
    Advance(0.7);
    EXPECT_EQ(StateDump::Dump()["pools"]["Pools"], 0) << "the explosion lasts 0.7 s";
}

// Every delayed return captures its object; when the object has gone first, nothing happens.
struct GoneCase {
    // Also used as the test's name suffix, so it may hold only letters, digits and underscores.
    const char* name;
    std::function<void(Ref<GameObject>&)> schedule;  ///< Schedules a 0.5 s return; sets the object to destroy.
};

class PoolsGone : public PoolsWorld, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(PoolsGone, DelayedReturnOfADestroyedObjectDoesNothing) {
    Ref<GameObject> victim;
    GetParam().schedule(victim);
    // Catches a case that forgot to set its object, which would otherwise pass without testing
    // anything.
    ASSERT_TRUE(victim);
    Destroy(victim);
    // Runs past the 0.5 s delay, so the scheduled action does come due and has to notice that its
    // object is gone.
    Advance(0.6);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(PoolsRocket::instance->rocketFlyObjects.empty()) << "a rocket gone does not fire";
    // The pool may still list the bonus, but its reference must then be empty. The empty check
    // comes first so that index 0 is not read from an empty list.
    EXPECT_TRUE(PoolAddTime::instance->listAddTime.empty() || !PoolAddTime::instance->listAddTime[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Pools, PoolsGone,
    ::testing::Values(
        GoneCase{"Bomb",
                 [](Ref<GameObject>& v) {
                     Bomb* b = PoolsBomb::instance->GetObjectForType();
                     PoolsBomb::instance->PoolObject(b, 0.5f);
                     v = &b->gameObject();
                 }},
        GoneCase{"Rocket",
                 [](Ref<GameObject>& v) {
                     Rocket* r = PoolsRocket::instance->GetRocket();
                     // Five steps of 0.1 s give the same 0.5 s as the other cases.
                     r->SetInvisible(5);
                     v = &r->gameObject();
                 }},
        GoneCase{"TimeBonus",
                 [](Ref<GameObject>& v) {
                     TimeAdd* t = PoolAddTime::instance->GetObjectForType();
                     PoolAddTime::instance->PoolObject(t, 0.5f);
                     v = &t->gameObject();
                 }},
        GoneCase{"Shadow",
                 [](Ref<GameObject>& v) {
                     CellShadown* s = PoolsCellShadown::instance->GetObjectForType("CellShadown", false, true, false);
                     PoolsCellShadown::instance->PoolObject(s, 0.5f);
                     v = &s->gameObject();
                 }},
        GoneCase{"Effect",
                 [](Ref<GameObject>& v) {
                     GameObject* e = Pools::instance->GetObjectForType("3");
                     Pools::instance->PoolObject(e, 0.5f);
                     v = e;
                 }},
        GoneCase{"CellMaskAndBurst",
                 [](Ref<GameObject>& v) {
                     Cell& cell = *Cells::instance->GetCell(3, 3);
                     // Two different delayed actions are left pending on one cell, so both must
                     // cope with its loss.
                     cell.SetSpriteMask(true, 0.5f);
                     cell.EatEffect(2, 5, 3, 3, false);
                     v = &cell.gameObject();
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoolsWorld, PendingActionsDieWithTheScene) {
    // One pending action of several kinds is queued before the switch: a bomb's return, a rocket's
    // firing, and a burst, a mask and an effect reset on the board.
    PoolsBomb::instance->PoolObject(PoolsBomb::instance->GetObjectForType(), 0.5f);
    PoolsRocket::instance->GetRocket()->SetInvisible(3);
    At(1, 1).EatEffect(4, 4, 1, 1, false);
    At(1, 1).SetSpriteMask(true, 0.2f);
    Cells::instance->ResetEffect();
    SceneManager::RegisterScene("Empty", [](Scene&) {});
    // The switch happens at once, while those actions are still waiting; a slower change of scene
    // could let them finish first.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Empty"));
    // Long enough for the 0.5 s bomb return, the 0.3 s rocket and the 0.2 s mask to have come due
    // in the new scene.
    Advance(2.0);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(SceneManager::GetActiveScene().Roots().empty()) << "nothing was made in the next scene";
    // With the board's scene gone the dump must give an empty array, not leftover cells.
    EXPECT_EQ(StateDump::Dump()["board"], nlohmann::ordered_json::array());
}

}  // namespace
