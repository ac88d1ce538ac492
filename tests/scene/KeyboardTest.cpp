// Play by keyboard in the running play scene, the keys fed through the input layer as a window
// feeds them: the keyboard and a finger give the same game; the screens' buttons by Tab and Enter.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "board/Block.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "items/PoolCrack.h"
#include "items/PoolsCellShadown.h"
#include "platform/core/GameObject.h"
#include "platform/core/StateDump.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/KeyFocus.h"
#include "platform/render/UI.h"
#include "platform/sdl/SdlImage.h"
#include "play/Manager.h"
#include "support/TestGame.h"

namespace {

Options Mode(int mode) {
    Options o;
    o.mode = mode;
    return o;
}

Block* InSlot(int slot) {
    for (const auto& r : Manager::instance->blocks)
        if (Block* b = r.Get(); b && !b->gameObject().isDestroying() && b->idPosInBot == slot) return b;
    return nullptr;
}

/// The anchor cell nearest (i, j) that keeps every square of the piece on the board.
BPoint OnBoard(const Block& b, int i, int j) {
    int r0 = INT_MAX, r1 = INT_MIN, c0 = INT_MAX, c1 = INT_MIN;
    for (const BPoint& m : b.matrixLocal) {
        r0 = std::min(r0, m.x), r1 = std::max(r1, m.x), c0 = std::min(c0, m.y), c1 = std::max(c1, m.y);
    }
    const int n = Data::MATRIX_N;
    return BPoint(std::clamp(i, -r0, n - 1 - r1), std::clamp(j, -c0, n - 1 - c1), 1);
}

const KeyCode SLOT_KEYS[3] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3};

/// Picks the piece of `slot` with its key and walks it with the arrows to anchor (i, j).
void KeyTo(TestGame& t, int slot, BPoint target) {
    t.Key(SLOT_KEYS[slot]);
    const BPoint& at = Manager::instance->keyboardPlay.anchor;
    while (at.x < target.x) t.Key(KeyCode::Up);
    while (at.x > target.x) t.Key(KeyCode::Down);
    while (at.y < target.y) t.Key(KeyCode::Right);
    while (at.y > target.y) t.Key(KeyCode::Left);
}

/// A board set up before the move, and where the piece of slot 0 goes.
struct DropCase {
    const char* name;
    int i, j;             ///< Wished anchor cell (moved onto the board for the piece's shape).
    bool jewelUnder;      ///< A jewel sits on the anchor cell: the piece does not fit.
    bool rowAlmostFull;   ///< The anchor's row is full but for the piece's squares: a clear.
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

/// What a move leaves: the board's cells, the score, the sounds in order.
struct Outcome {
    std::string board;
    int score = 0;
    std::vector<std::string> sounds;
};

class KeyboardDrop : public ::testing::TestWithParam<DropCase> {
protected:
    Outcome Play(bool byKeyboard) {
        const DropCase& c = GetParam();
        TestGame t(Mode(8));
        t.Advance(Manager::LoadDelay(Data::MATRIX_N) + 0.6);
        Block* piece = InSlot(0);
        EXPECT_TRUE(piece);
        if (!piece) return {};
        const BPoint target = OnBoard(*piece, c.i, c.j);
        Cells& board = *Cells::instance;
        if (c.jewelUnder) board.SetActiveCell(true, 2, 1, target.x, target.y);
        if (c.rowAlmostFull) {
            for (int j = 0; j < Data::MATRIX_N; ++j) board.SetActiveCell(true, 2, 1, target.x, j);
            for (const BPoint& p : piece->GetMatrixWorld(target.x, target.y)) board.SetActiveCell(false, 0, 0, p.x, p.y);
        }
        t.audio().TakePlays();
        const auto start = Time::frameCount();
        if (byKeyboard) {
            KeyTo(t, 0, target);
            const size_t shadows = PoolsCellShadown::instance->pooledObjectsSuggest.size();
            EXPECT_EQ(shadows, c.jewelUnder ? 0 : piece->trans.size()) << "the drag's shadows show while it fits";
            EXPECT_EQ(PoolCrack::instance->currentObjects.empty(), !c.rowAlmostFull) << "cracks over the row it completes";
            t.Key(KeyCode::Return);
        } else {
            t.DragPiece(*piece, target.x, target.y);
        }
        t.Advance(3.0 - static_cast<double>(Time::frameCount() - start) * Game::FRAME);
        Outcome out;
        out.board = StateDump::Dump()["board"].dump();
        out.score = Manager::instance->score;
        // A sound's family: which of its variants plays is drawn at random.
        for (const auto& p : t.audio().TakePlays())
            out.sounds.push_back(p.name.substr(0, p.name.find_last_not_of("0123456789") + 1));
        return out;
    }
};

TEST_P(KeyboardDrop, EnterDropsThePieceAsTheFingerDoes) {
    const Outcome finger = Play(false), keys = Play(true);
    EXPECT_EQ(keys.board, finger.board);
    EXPECT_EQ(keys.score, finger.score);
    EXPECT_EQ(keys.sounds, finger.sounds);
    const bool placed = !GetParam().jewelUnder;
    EXPECT_EQ(keys.score > 0, placed);
    EXPECT_EQ(std::count(keys.sounds.begin(), keys.sounds.end(), "move_bad"), placed ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Moves, KeyboardDrop,
                         ::testing::Values(DropCase{"FitsOnEmptyCells", 2, 3, false, false},
                                           DropCase{"NoFitOverAJewel", 5, 5, true, false},
                                           DropCase{"CompletesARow", 0, 2, false, true}),
                         [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

class KeyboardPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        t = std::make_unique<TestGame>(Mode(8));
        t->Advance(Manager::LoadDelay(Data::MATRIX_N) + 0.6);
    }
    static Vec3 Home(int slot) { return {Data::POS_BLOCK_BOT[static_cast<size_t>(slot)], -4.04f, 0}; }
    static bool AtHome(const Block& b) {
        return std::abs(b.transform().position().x - Home(b.idPosInBot).x) < 1e-3f &&
               std::abs(b.transform().localScale.x - Data::SCALE_BOT) < 1e-4f;
    }
    std::unique_ptr<TestGame> t;
};

TEST_F(KeyboardPlayTest, TabWalksTheTrayAndEscapePutsThePieceBackWithoutOpeningTheSettings) {
    KeyboardPlay& keys = Manager::instance->keyboardPlay;
    const int order[] = {0, 1, 2, 0};
    for (int slot : order) {
        t->Key(KeyCode::Tab);
        ASSERT_EQ(keys.Held(), InSlot(slot));
        EXPECT_NEAR(keys.Held()->transform().localScale.x, Data::SCALE_MOVE, 1e-4);
    }
    t->Key(KeyCode::Alpha3);
    EXPECT_EQ(keys.Held(), InSlot(2));
    t->Advance(0.3);
    EXPECT_TRUE(AtHome(*InSlot(0))) << "the piece let go of is back in its slot";
    t->audio().TakePlays();
    t->Key(KeyCode::Escape);
    t->Advance(0.3);
    EXPECT_EQ(keys.Held(), nullptr);
    EXPECT_TRUE(AtHome(*InSlot(2)));
    EXPECT_TRUE(PoolsCellShadown::instance->pooledObjectsSuggest.empty()) << "no shadow left on the board";
    EXPECT_EQ(Data::idPopup, 0) << "Escape let go of the piece only";
    EXPECT_TRUE(t->audio().TakePlays().empty()) << "putting back is silent";
    t->Key(KeyCode::Escape);
    EXPECT_EQ(Data::idPopup, 1) << "with nothing held Escape opens the settings";
}

TEST_F(KeyboardPlayTest, AFingerTakesOverFromTheKeyboard) {
    t->Key(KeyCode::Alpha2);
    Block* held = Manager::instance->keyboardPlay.Held();
    ASSERT_TRUE(held);
    t->DragPiece(*InSlot(0), 0, 0);
    EXPECT_EQ(Manager::instance->keyboardPlay.Held(), nullptr);
    t->Advance(0.3);
    EXPECT_TRUE(AtHome(*held));
    EXPECT_GT(Manager::instance->score, 0) << "the finger's piece was placed";
}

TEST_F(KeyboardPlayTest, TabAndEnterReachTheSettingsButtonsWithARingDrawnRoundTheFocusedOne) {
    t->Key(KeyCode::Escape);
    ASSERT_EQ(Data::idPopup, 1);
    EXPECT_EQ(KeyFocus::Focused(), nullptr) << "no ring until Tab";
    std::vector<std::string> seen;
    for (int k = 0; k < 12; ++k) {
        t->Key(KeyCode::Tab);
        ASSERT_TRUE(KeyFocus::Focused());
        seen.push_back(KeyFocus::Focused()->gameObject().name);
        if (seen.back() == "ResumeButton") break;
    }
    // Only the dialog's buttons: nothing under it is reachable.
    for (const std::string& name : seen) EXPECT_EQ(name.find("Block"), std::string::npos) << name;
    ASSERT_TRUE(seen.back() == "ResumeButton") << "reached: " << ::testing::PrintToString(seen);

    // The ring: a light band just outside the button, on the screenshot.
    TempDir dir;
    ASSERT_TRUE(t->game().Screenshot(dir.File("ring.png")));
    auto shot = SdlImage::Load(dir.File("ring.png"));
    ASSERT_TRUE(shot);
    const Rect r = UILayout::ScreenRect(KeyFocus::Focused()->gameObject());
    const float scale = std::max(1.0f, r.height / 120.0f);
    const int x = static_cast<int>(r.x + r.width / 2), y = static_cast<int>(r.y - 7.5f * scale);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(shot->width) + static_cast<std::size_t>(x)) * 4;
    EXPECT_GT(shot->pixels[i], 230) << "red of the ring";
    EXPECT_GT(shot->pixels[i + 1], 190) << "green of the ring";

    t->Key(KeyCode::Return);
    t->Advance(0.5);
    EXPECT_EQ(Data::idPopup, 0) << "Enter pressed Resume";
}

}  // namespace

namespace {

TEST(KeyboardTyping, AFocusedTextFieldKeepsDigitsAndSpaceButNotTheArrows) {
    Input::Reset();
    Input::SetTextCapture(true);
    for (KeyCode k : {KeyCode::Alpha1, KeyCode::Space, KeyCode::Up, KeyCode::Tab}) Input::FeedKeyDown(k);
    Input::BeginFrame(1.0f / 60);
    EXPECT_FALSE(Input::TakeKeyDown(KeyCode::Alpha1)) << "a 1 typed into a name picks no piece";
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::TakeKeyDown(KeyCode::Up));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Tab));
    Input::Reset();
}

}  // namespace
