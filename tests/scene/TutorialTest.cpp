// The tutorial in the running play scene: the four levels solved by following the guide hand
// through the touch path, the prescribed cells, the hand's loop, the stored progress, and the
// levels that are broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/Block.h"
#include "board/Cell.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StateDump.h"
#include "platform/input/Input.h"
#include "platform/io/Files.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawPass.h"
#include "platform/render/Sprite.h"
#include "play/GameData.h"
#include "play/Manager.h"
#include "play/SceneNames.h"
#include "store/PlayerPrefs.h"
#include "support/DrawRecorder.h"
#include "support/TestGame.h"

namespace {

using Cell2 = std::pair<int, int>;

std::vector<Block*> Waiting() {
    std::vector<Block*> out;
    for (const auto& r : Manager::instance->blocks)
        if (Block* b = r.Get(); b && !b->gameObject().isDestroying()) out.push_back(b);
    return out;
}

std::set<Cell2> Occupied() {
    std::set<Cell2> out;
    for (int i = 0; i < Data::MATRIX_N; ++i)
        for (int j = 0; j < Data::MATRIX_N; ++j)
            if (Cells::instance->IsActiveCell(i, j)) out.insert({i, j});
    return out;
}

bool HandVisible() { return Manager::instance->guid_hand->gameObject.activeInHierarchy(); }

/// The tutorial key as the preference file on disk holds it: "" when absent.
std::string StoredHelp(const std::string& dataDir) {
    const std::string text = Files::ReadAll(dataDir + "/PlayerPrefs.txt").value_or("");
    const size_t at = text.find(Data::KEY_HELP + " : ");
    if (at == std::string::npos) return "";
    const size_t from = at + Data::KEY_HELP.size() + 3;
    return text.substr(from, text.find(' ', from) - from);
}

int Plays(TestGame& t, const std::string& name) {
    int n = 0;
    for (const auto& p : t.audio().TakePlays()) n += p.name == name;
    return n;
}

/// The world point where a finger puts the anchor square of a lifted piece on cell (i, j).
Vec3 FingerFor(const Block& b, int i, int j) {
    const Vec3 cell = Data::MatrixToPos(i, j);
    const Vec3 anchor = b.trans[0]->localPosition * Data::SCALE_MOVE;
    return {cell.x - anchor.x, cell.y - anchor.y - Block::PICK_OFFSET, 0};
}

class TutorialTest : public ::testing::Test {
protected:
    /// The play scene of the classic 8 × 8 mode at tutorial step `step`, as the menu opens it for
    /// a first player, run until the level's piece rests in its slot.
    void Start(int step, Options o = {}) {
        o.mode = 8;
        t.reset();  // one game at a time: the old one's teardown would take the new one's world
        t = std::make_unique<TestGame>(std::move(o));
        Data::countHelp = step;
        t->Advance(Manager::LoadDelay(Data::MATRIX_N) + 0.6);
        m = Manager::instance;
    }
    /// Follows the hand of the current step: down where it starts, up where it presses.
    void FollowTheHand() {
        const Manager::HandPath path = Manager::GuidHandPath(Data::countHelp);
        t->Drag(path.start, path.target, 0.6);
    }
    std::unique_ptr<TestGame> t;
    Manager* m = nullptr;
};

TEST_F(TutorialTest, FollowingTheHandSolvesEveryLevelAndTheGameGoesOn) {
    const struct {
        int id;                 ///< the middle slot's piece
        Cell2 anchor;           ///< where following the hand puts its anchor square
        std::set<Cell2> after;  ///< the board once its lines have cleared
        int scoreBefore;        ///< the levels' scores so far; the moves themselves add nothing
    } steps[] = {
        {28, {5, 3}, {{5, 3}, {7, 3}}, 0},    // a row
        {29, {6, 5}, {{6, 4}, {6, 5}}, 76},   // a column
        {30, {5, 4}, {{5, 4}}, 151},          // a row and a column at once
        {5, {6, 2}, {{5, 4}}, 371},           // a free move
    };
    Start(0);
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const auto& s = steps[step];
        ASSERT_EQ(Data::countHelp, step);
        auto pieces = Waiting();
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0]->id, s.id);
        EXPECT_EQ(pieces[0]->idPosInBot, 1);
        EXPECT_TRUE(pieces[0]->isVisible);
        EXPECT_TRUE(HandVisible());
        EXPECT_EQ(m->score, s.scoreBefore);
        if (step < 3) {
            EXPECT_EQ(StateDump::At("tutorial.prescribedCell"), nlohmann::ordered_json({s.anchor.first, s.anchor.second}));
            // The only legal placement is hinted on the board.
            EXPECT_EQ(StateDump::At("unique").size(), pieces[0]->trans.size());
        }

        t->audio().TakePlays();
        FollowTheHand();
        EXPECT_EQ(Plays(*t, "move_bad"), 0) << "the drop along the hand's path was refused";
        EXPECT_EQ(Occupied(), s.after);
        EXPECT_EQ(m->score, s.scoreBefore);
        EXPECT_EQ(Data::countHelp, step + 1);
        EXPECT_FALSE(HandVisible());
        const std::string key = StoredHelp(t->dataDir());
        if (step < 3) {
            EXPECT_TRUE(key.empty() || key == "0") << key;
        } else {
            EXPECT_EQ(key, "4");
        }

        t->Advance(0.9);  // nothing arrives before the second is up
        EXPECT_TRUE(Waiting().empty());
        t->Advance(0.8);  // the next level, or the first deal, has slid in
    }
    // The same game goes on: three dealt pieces and the first points.
    auto pieces = Waiting();
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_FALSE(HandVisible());
    EXPECT_EQ(StateDump::At("tutorial.prescribedCell"), nullptr);
    Block* b = nullptr;
    int ti = 0, tj = 0;
    for (Block* p : pieces)
        for (int i = 0; i < Data::MATRIX_N && !b; ++i)
            for (int j = 0; j < Data::MATRIX_N && !b; ++j)
                if (!Cells::instance->IsActiveCell(i, j) && p->CheckAbilitiInMatrixBlock(i, j)) b = p, ti = i, tj = j;
    ASSERT_NE(b, nullptr);
    const int squares = static_cast<int>(b->trans.size());
    t->Drag(b->transform().position(), FingerFor(*b, ti, tj), 0.5);
    EXPECT_GE(m->score, 371 + squares);
}

TEST(Tutorial, AFirstPlayerWhoPicks8x8FromTheMenuStartsAtStepZero) {
    Options o;
    o.scene = SceneNames::MENU;
    TestGame t(o);
    t.Advance(2.0);  // the menu's entry animation
    ASSERT_TRUE(t.Press("button88"));
    t.Advance(2.4 + Manager::LoadDelay(8) + 0.6);
    ASSERT_EQ(SceneManager::ActiveSceneName(), SceneNames::GAME_PLAY);
    EXPECT_EQ(Data::countHelp, 0);
    ASSERT_EQ(Waiting().size(), 1u);
    EXPECT_EQ(Waiting()[0]->id, 28);
    EXPECT_TRUE(HandVisible());
}

TEST_F(TutorialTest, StepZeroTakesThePieceOnlyOnItsPrescribedCell) {
    const struct {
        const char* name;
        Cell2 anchor;
        bool placed;
    } drops[] = {
        {"one cell right, free", {5, 4}, false},
        {"one row down, free", {4, 3}, false},
        {"far away, free", {1, 1}, false},
        {"the prescribed cell", {5, 3}, true},
    };
    Start(0);
    for (const auto& d : drops) {
        SCOPED_TRACE(d.name);
        Block* b = Waiting().at(0);
        t->audio().TakePlays();
        t->Drag(b->transform().position(), FingerFor(*b, d.anchor.first, d.anchor.second), 0.4);
        EXPECT_EQ(Data::countHelp, d.placed ? 1 : 0);
        EXPECT_EQ(Plays(*t, "move_bad"), d.placed ? 0 : 1);
        if (d.placed) continue;
        // Refused: back to the tray, and the hand shows the move again from its start.
        t->Advance(0.3);
        EXPECT_TRUE(HandVisible());
        EXPECT_TRUE(Occupied().count({d.anchor.first, d.anchor.second}) == 0);
        EXPECT_NEAR(b->transform().position().y, Manager::TRAY_Y, 1e-3);
    }
}

TEST_F(TutorialTest, StepThreeTakesTheFreeMoveWhereverThePieceFits) {
    const struct {
        const char* name;
        Cell2 anchor;
        bool placed;
    } drops[] = {
        {"over the edge", {0, 5}, false},  // a bar of four from column 5 hangs off the board
        {"far from the hand", {0, 0}, true},
    };
    Start(3);
    for (const auto& d : drops) {
        SCOPED_TRACE(d.name);
        Block* b = Waiting().at(0);
        t->audio().TakePlays();
        t->Drag(b->transform().position(), FingerFor(*b, d.anchor.first, d.anchor.second), 0.4);
        EXPECT_EQ(Plays(*t, "move_bad"), d.placed ? 0 : 1);
        EXPECT_EQ(Data::countHelp, d.placed ? 4 : 3);
        t->Advance(0.3);
        EXPECT_FALSE(HandVisible()) << "the last step shows no hand again";
    }
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(Cells::instance->IsActiveCell(0, j));
    EXPECT_EQ(StoredHelp(t->dataDir()), "4");
    t->Advance(0.9);
    EXPECT_EQ(Waiting().size(), 3u);
}

TEST_F(TutorialTest, TheHandLoopsItsShowingFromTheStartPoint) {
    Start(1);
    m->SetGuilHand(true);  // restart the loop at a known moment
    const Manager::HandPath p = Manager::GuidHandPath(1);
    const Vec3 mid = p.start + (p.target - p.start) * 0.5f;
    const struct {
        double at;
        Vec3 position;
        float scale;
    } samples[] = {
        {0.1, p.start, 0.7f},    // waiting to grow
        {0.5, p.start, 1.0f},    // grown in 0.3 s after 0.2 s
        {1.3, mid, 1.0f},        // half way, moving at a steady pace
        {1.8, p.target, 1.0f},   // arrived after 1 s
        {2.3, p.target, 1.0f},   // resting before the press
        {2.6, p.target, 1.2f},   // pressed in 0.3 s
        {3.2, p.target, 1.2f},   // holding the press
        {3.4, p.start, 0.7f},    // the next loop starts over
        {3.8, p.start, 1.0f},
    };
    double now = 0;
    for (const auto& s : samples) {
        SCOPED_TRACE("t = " + std::to_string(s.at));
        t->Advance(s.at - now);
        now = s.at;
        const Vec3 at = m->guid_hand->position();
        // A frame of the glide is about 0.08 units and 0.017 of scale.
        EXPECT_NEAR(at.x, s.position.x, 0.1);
        EXPECT_NEAR(at.y, s.position.y, 0.1);
        EXPECT_NEAR(m->guid_hand->localScale.x, s.scale, 0.03);
    }
    // Touching the piece stops the showing.
    Input::FeedPointerDown(Camera::main()->WorldToScreenPoint(Waiting().at(0)->transform().position()));
    t->Advance(Game::FRAME);
    EXPECT_FALSE(HandVisible());
}

TEST_F(TutorialTest, AnOccupiedPrescribedCellIsNoLegalPlacement) {
    for (const bool occupied : {false, true}) {
        SCOPED_TRACE(occupied ? "prescribed cell occupied" : "prescribed cell empty");
        Start(1);
        Block* b = Waiting().at(0);
        if (occupied) Cells::instance->SetActiveCell(true, 2, Cell::JEWEL, 6, 5);
        Cells::instance->ResetUnique();
        EXPECT_EQ(m->CheckAbilitiBlock(b), !occupied);
        EXPECT_EQ(b->isVisible, !occupied);
        m->SetUnique(b);
        EXPECT_EQ(Cells::instance->listUnique.size(), occupied ? 0u : b->trans.size());
    }
}

TEST_F(TutorialTest, BrokenLevelsStillGiveAPlayableGame) {
    // An assets folder that shares everything but its own Help/ folder.
    TempDir assets;
    for (const auto& entry : std::filesystem::directory_iterator(AssetsDir()))
        if (entry.path().filename() != "Help")
            std::filesystem::create_directory_symlink(std::filesystem::absolute(entry.path()),
                                                      assets.path() + "/" + entry.path().filename().string());
    std::filesystem::create_directory(assets.path() + "/Help");
    std::ofstream(assets.path() + "/Help/help_start_0.json")
        << R"({"score": 0, "cells": [{"i": 6, "j": 0, "idSprite": 1, "status": 1}],
              "blocks": [{"id": 28, "idPosInBot": 0, "idTypeJewel": 5}]})";
    std::ofstream(assets.path() + "/Help/help_start_1.json") << "not a level";

    // Level 0 has no piece in the middle slot: it loads, and the hand points at the empty slot.
    Options o;
    o.assetsDir = assets.path();
    Start(0, o);
    auto pieces = Waiting();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->idPosInBot, 0);
    EXPECT_TRUE(Cells::instance->IsActiveCell(6, 0));
    EXPECT_TRUE(HandVisible());

    // Level 1 does not parse: once step 0 is solved the run goes on as a normal game, and
    // nothing is stored.
    t->Drag(pieces[0]->transform().position(), FingerFor(*pieces[0], 5, 3), 0.4);
    EXPECT_EQ(Data::countHelp, 1);
    t->Advance(1.6);
    EXPECT_EQ(Data::countHelp, 4);
    EXPECT_EQ(Waiting().size(), 3u);
    EXPECT_FALSE(HandVisible());
    EXPECT_NE(StoredHelp(t->dataDir()), "4");
}

TEST_F(TutorialTest, TheAuthoringKeyWritesTheBoardAsALevel) {
    Options dev;
    dev.dev = true;  // a developer key
    Start(2, dev);
    Input::FeedKeyDown(KeyCode::T);
    t->Advance(Game::FRAME);
    const auto text = Files::ReadAll(t->dataDir() + "/help_start_3.json");
    ASSERT_TRUE(text.has_value());
    const auto level = SavedGame::Read(*text, Data::MATRIX_N, m->objectPrefabs.size());
    ASSERT_TRUE(level.has_value());
    EXPECT_EQ(level->score, m->score);
    EXPECT_EQ(level->countTimeLeft, 0);
    EXPECT_EQ(level->cells.size(), Occupied().size());
    ASSERT_EQ(level->blocks.size(), 1u);
    EXPECT_EQ(level->blocks[0].id, 30);
}

// The hand starts each demonstration on the tray, where the ornaments and the slots' glow lie:
// wherever it passes over them, in every step, it is drawn after them (in front).
TEST_F(TutorialTest, TheHandIsDrawnOverTheTrayAndItsOrnamentsInEveryStep) {
    auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (int step = 0; step <= 3; ++step) {
        Start(step);
        // Each game loads its own pictures.
        const std::uint64_t hand = Sprites::Get("hand")->bitmap->id;
        std::set<std::uint64_t> ornaments;
        for (const char* name : {"spark", "star", "deco_gem_cluster", "tray_slot"})
            ornaments.insert(Sprites::Get(name)->bitmap->id);
        ASSERT_EQ(ornaments.count(hand), 0u) << "the hand has its own picture";
        int drawnOverOrnaments = 0, handDrawn = 0;
        DrawRecorder g(450, 800);
        for (int frame = 0; frame < 30; ++frame) {  // 3 s: grown in at the start, then on its way
            SCOPED_TRACE("step " + std::to_string(step) + " at " + std::to_string(frame / 10.0) + " s");
            DrawPass::DrawFrame(g);
            for (size_t h = 0; h < g.quads.size(); ++h) {
                if (g.quads[h].bitmap != hand) continue;
                ++handDrawn;
                for (size_t k = h + 1; k < g.quads.size(); ++k)
                    EXPECT_FALSE(ornaments.count(g.quads[k].bitmap) && overlap(g.quads[k].bounds, g.quads[h].bounds))
                        << "an ornament covers the hand";
                for (size_t k = 0; k < h; ++k)
                    drawnOverOrnaments += ornaments.count(g.quads[k].bitmap) && overlap(g.quads[k].bounds, g.quads[h].bounds);
            }
            t->Advance(0.1);
        }
        EXPECT_GT(drawnOverOrnaments, 0) << "step " << step << ": the hand passed over the tray; drawn " << handDrawn;
    }
}

TEST_F(TutorialTest, ResetAndHomeInTheMiddleStartTheTutorialOverAtItsFirstLevel) {
    struct Case {
        const char* name;
        const char* button;  ///< in the settings pop-up
    };
    for (const Case c : {Case{"Reset", "ReSetButton"}, Case{"Home", "HomeButton"}}) {
        SCOPED_TRACE(c.name);
        Start(0);
        const std::set<Cell2> firstBoard = Occupied();
        const int firstPiece = Waiting().at(0)->id;
        FollowTheHand();
        t->Advance(1.5);
        ASSERT_EQ(Data::countHelp, 1) << "the first level solved";
        const std::string saved = R"({"score": 7, "cells": [], "blocks": []})";
        Utilities::PlayerPrefs::SetString(Data::KEY_GAME_DATA, saved);  // a saved game of the mode
        ASSERT_TRUE(t->Press("ButtonSetting"));
        ASSERT_TRUE(t->Press(c.button));
        t->Advance(2.5);
        if (std::string(c.name) == "Home") {
            ASSERT_EQ(SceneManager::ActiveSceneName(), SceneNames::MENU);
            EXPECT_EQ(StateDump::At("menu.modes"), nlohmann::ordered_json::array({8})) << "the tutorial is not over";
            ASSERT_TRUE(t->Press("button88")) << "the classic mode";
            t->Advance(2.4 + Manager::LoadDelay(8) + 0.6);
            ASSERT_EQ(SceneManager::ActiveSceneName(), SceneNames::GAME_PLAY);
        }
        ASSERT_NE(Manager::instance, nullptr);
        EXPECT_EQ(Data::countHelp, 0);
        EXPECT_EQ(Occupied(), firstBoard) << "the first level's board";
        const std::vector<Block*> pieces = Waiting();
        ASSERT_EQ(pieces.size(), 1u) << "the level's own piece, no random deal";
        EXPECT_EQ(pieces[0]->id, firstPiece);
        EXPECT_TRUE(HandVisible());
        FollowTheHand();
        t->Advance(1.5);
        EXPECT_EQ(Data::countHelp, 1) << "the hand's move solves it again";
        EXPECT_EQ(Utilities::PlayerPrefs::GetString(Data::KEY_GAME_DATA).value_or(""), saved) << "left untouched";
    }
}

}  // namespace
