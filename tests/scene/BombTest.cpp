// Bombs of the bomb mode: arming, the countdown, defusing and the explosion, played with the
// finger on boards laid out by the test.
#include "scene/ItemsTestSupport.h"

#include "ads/AdNetController.h"
#include "items/Bomb.h"
#include "items/Pools.h"
#include "items/PoolsBomb.h"
#include "items/PoolsRocket.h"
#include "items/Rocket.h"
#include "platform/render/Renderer.h"
#include "presentation/MyResources.h"

namespace {

std::vector<Bomb*> Bombs() { return Live(PoolsBomb::instance->listBomb); }

class BombTest : public ItemsGame {
protected:
    void SetUp() override { Open(11); }
    /// A bomb showing `count` on a jewel at (i, j), as a saved game or a tutorial level puts one.
    Bomb* BombAt(int i, int j, int count) {
        board().SetActiveCell(true, 2, Cell::BOMB, i, j);
        board().CreateBomb(i, j, count);
        return Bombs().back();
    }
};

TEST_F(BombTest, EverySixthPlacementWithoutAClearArmsABombThatAlreadyShowsNine) {
    // Singles far apart: no row or column is ever completed.
    const std::vector<std::pair<int, int>> spots = {{0, 0}, {0, 2}, {0, 4}, {2, 0}, {2, 2}, {2, 4},
                                                    {4, 0}, {4, 2}, {4, 4}, {6, 0}, {6, 2}, {6, 4}};
    for (size_t k = 0; k < spots.size(); ++k) {
        PlaceSingle(spots[k].first, spots[k].second);
        const size_t placed = k + 1;
        ASSERT_EQ(Bombs().size(), placed / 6) << "after placement " << placed;
        EXPECT_EQ(manager().countStep, static_cast<int>(placed % 6)) << "after placement " << placed;
        if (placed == 6) {
            Bomb* first = Bombs().front();
            EXPECT_EQ(first->Count, 9) << "armed at 10, counted down by the same placement";
            EXPECT_EQ(Heard("boomActive"), 1);
            Cell& under = At(first->IBomb, first->JBomb);
            EXPECT_EQ(under.Status(), Cell::BOMB);
            EXPECT_NEAR(under.sprFront->color.a, 200.0f / 255, 1e-3) << "the jewel under a new bomb is dimmed";
            EXPECT_NEAR(first->transform().position().z, under.transform().position().z - 0.3f, 1e-4);
        }
    }
    EXPECT_EQ(Bombs().front()->Count, 3);
    EXPECT_EQ(Bombs().back()->Count, 9) << "the twelfth placement arms the second bomb";
    EXPECT_EQ(Heard("boomActive"), 2);
}

TEST_F(BombTest, AClearingPlacementCountsBombsDownButNeverArmsOne) {
    manager().countStep = 5;
    Bomb* bomb = BombAt(2, 2, 5);
    Row(5, {7});
    PlaceSingle(5, 7);
    EXPECT_FALSE(At(5, 0).Status()) << "the row was cleared";
    EXPECT_EQ(bomb->Count, 4);
    EXPECT_EQ(manager().countStep, 5) << "a clear does not advance the arming count";
    EXPECT_EQ(Bombs().size(), 1u);
    EXPECT_EQ(Heard("boomActive"), 0);
}

struct DefuseCase {
    const char* name;
    bool byRocket;     ///< A rocket in the cleared row fires up the bomb's column.
    int bombRow, bombColumn, count;
    double stillThere;  ///< Seconds after the release when the bomb is still on the board.
    double gone;        ///< … and when it has gone.
};
void PrintTo(const DefuseCase& c, std::ostream* os) { *os << c.name; }

class BombDefuse : public BombTest, public ::testing::WithParamInterface<DefuseCase> {};

TEST_P(BombDefuse, ABombWhoseCellIsClearedGoesWithItsSoundAndTheGameGoesOn) {
    const DefuseCase c = GetParam();
    Row(3, {0});
    if (c.byRocket) {
        Column(2);
        board().CreateRocket(3, 2);
    }
    Bomb* bomb = BombAt(c.bombRow, c.bombColumn, c.count);
    Ref<Bomb> ref(bomb);
    Forget();
    PlaceSingle(3, 0);
    t->Advance(c.stillThere);
    ASSERT_TRUE(ref.IsAlive());
    EXPECT_EQ(Heard("boomEat"), 0);
    t->Advance(c.gone - c.stillThere);
    EXPECT_FALSE(ref.IsAlive());
    EXPECT_TRUE(Bombs().empty());
    EXPECT_EQ(Heard("boomEat"), 1);
    EXPECT_EQ(Heard("boomBreak"), 0);
    EXPECT_FALSE(Data::isPauseGame) << "the game goes on";
    EXPECT_FALSE(Data::isGameOver);
}

INSTANTIATE_TEST_SUITE_P(
    Bombs, BombDefuse,
    ::testing::Values(
        // A bomb showing 1 on the completed row is saved: emptied at once, removed at its ripple
        // moment (6 cells from the placed square).
        DefuseCase{"ALineClearSavesABombAtOne", false, 3, 6, 1, 0.55, 0.65},
        // A rocket two cells along fires at 0.2 s; its upward flight reaches row 6 soon after.
        DefuseCase{"AFlyingRocket", true, 6, 2, 5, 0.15, 1.3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BombTest, OnlyTheBombArmedFirstExplodesAndTheGameEndsASecondLaterWithoutAnOffer) {
    WaitForVideo();
    ASSERT_TRUE(AdNetController::instance->isLoadedVideolAdNet);
    manager().score = 50;
    Bomb* first = BombAt(1, 1, 1);
    BombAt(4, 4, 1);
    const Vec3 blast = first->transform().position() - Vec3{0, 0, 0.1f};
    Forget();
    PlaceSingle(6, 6);

    EXPECT_EQ(Heard("boomBreak"), 1);
    EXPECT_EQ(Heard("boomEat"), 0) << "an explosion removes the bombs without the defuse sound";
    EXPECT_TRUE(Bombs().empty()) << "every bomb goes at once";
    GameObject* effect = nullptr;
    for (const auto& child : Pools::instance->gameObject().children())
        if (child->name == "Explosive" && !child->isDestroying()) effect = child.get();
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->transform.position().x, blast.x, 1e-4) << "the bomb armed first exploded";
    EXPECT_NEAR(effect->transform.position().y, blast.y, 1e-4);
    EXPECT_NEAR(effect->transform.position().z, blast.z, 1e-4);
    EXPECT_TRUE(Data::isPauseGame);
    EXPECT_TRUE(manager().spriteEnd->gameObject().activeSelf());
    EXPECT_EQ(manager().spriteEnd->sprite, MyResources::instance->endsName[2]) << "the bomb banner";

    t->Advance(0.85);
    EXPECT_EQ(Heard("over"), 0);
    t->Advance(0.2);
    EXPECT_EQ(Heard("over"), 1) << "the end sequence a second after the explosion";
    t->Advance(3.0);
    EXPECT_EQ(Data::idPopup, 2) << "the game-over screen, never the revive offer";
    EXPECT_FALSE(manager().isSaveMe);
    EXPECT_EQ(Heard("over"), 1);
}

}  // namespace
