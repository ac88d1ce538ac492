// The line preview: while a dragged piece would clear an item's cell, the item shakes; when the
// piece moves on, it rests again where it was.
#include "scene/ItemsTestSupport.h"

#include <functional>

#include "items/Bomb.h"
#include "items/PoolAddTime.h"
#include "items/PoolsBomb.h"
#include "items/PoolsRocket.h"
#include "items/Rocket.h"
#include "items/TimeAdd.h"

namespace {

struct PreviewCase {
    // Becomes the suffix of the test's name, so it must be unique in the list and hold only
    // letters, digits or underscores.
    const char* name;
    int mode;
    /// Puts the item on (i, j) and returns its object.
    std::function<Component*(Cells&, int, int)> make;
    // Casts without a check to the case's own item class, so it may only be given what the same
    // case's make returned.
    std::function<bool(Component&)> isShake;
};
void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }

// ItemsGame already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class ItemsPreview : public ItemsGame, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(ItemsPreview, AnItemOnALineThePieceWouldClearShakesUntilThePieceMovesOn) {
    const PreviewCase c = GetParam();
    Open(c.mode);
    // Leaves column 0 as the gap, so a single square held over (3, 0) would complete the row and
    // clear the item on (3, 5).
    Row(3, {0});
    t->Advance(0.6);
    Component* item = c.make(board(), 3, 5);
    t->Advance(0.6);  // a rocket has grown in
    // The rest pose is read only now, since one taken while the item was still growing in might
    // not be where it settles.
    const Vec3 restPos = item->transform().localPosition;
    const float restTurn = item->transform().localRotation;
    Block* piece = Tray({0, 0, 0}).front();
    Input::FeedPointerDown(Camera::main()->WorldToScreenPoint(piece->transform().position()));
    t->Advance(0.2);
    Input::FeedPointerMove(FingerOver(*piece, 3, 0));
    t->Advance(0.3);
    EXPECT_TRUE(c.isShake(*item));
    const Transform& now = item->transform();
    // Either a rise or a turn is enough, as the kinds of item need not shake in the same way.
    EXPECT_TRUE(now.localPosition.y > restPos.y + 1e-3f || std::abs(now.localRotation - restTurn) > 1.0f)
        << "it visibly moves";
    // (6, 6) is off row 3, so no line is completed there. One frame later the item must be back at
    // rest, which leaves no time for easing back.
    Input::FeedPointerMove(FingerOver(*piece, 6, 6));
    t->Advance(1.0 / 60);
    EXPECT_FALSE(c.isShake(*item));
    EXPECT_NEAR(item->transform().localPosition.y, restPos.y, 1e-5);
    EXPECT_NEAR(item->transform().localRotation, restTurn, 1e-4);
    // Ends the drag that the pointer press began, so it isn't left open when the test finishes.
    Input::FeedPointerUp(FingerOver(*piece, 6, 6));
    t->Advance(0.2);
}

INSTANTIATE_TEST_SUITE_P(
    Items, ItemsPreview,
    ::testing::Values(PreviewCase{"Bomb", 11,
                                  [](Cells& b, int i, int j) -> Component* {
                                      // The cell is turned into a bomb cell before the bomb is put
                                      // on it; the other two items go straight onto the jewel from
                                      // Row.
                                      b.SetActiveCell(true, 1, Cell::BOMB, i, j);
                                      b.CreateBomb(i, j, 7);
                                      // Relies on the newest item being the last in its pool's
                                      // list, as do the other two cases.
                                      return PoolsBomb::instance->listBomb.back().Get();
                                  },
                                  [](Component& o) { return static_cast<Bomb&>(o).isShake; }},
                      PreviewCase{"Rocket", 8,
                                  [](Cells& b, int i, int j) -> Component* {
                                      b.CreateRocket(i, j);
                                      return PoolsRocket::instance->pooledObjects.back().Get();
                                  },
                                  [](Component& o) { return static_cast<Rocket&>(o).isShake; }},
                      PreviewCase{"TimeBonus", 9,
                                  [](Cells& b, int i, int j) -> Component* {
                                      // A bonus counts down with the clock, and 9 easily outlasts
                                      // the 1.3 s or so that the test still runs.
                                      b.CreateAddTime(i, j, 9);
                                      return PoolAddTime::instance->listAddTime.back().Get();
                                  },
                                  [](Component& o) { return static_cast<TimeAdd&>(o).isShake; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
