#pragma once
// A play scene on a board the test lays out, with a tray of chosen pieces that the test drags
// with the pointer, and the sounds heard since the last look.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/Block.h"
#include "board/Cell.h"
#include "board/Cells.h"
#include "board/Data.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Locate.h"
#include "play/Manager.h"
#include "store/PlayerPrefs.h"
#include "support/TestGame.h"

/// The live entries of an item pool's list, in list order.
template <class T>
std::vector<T*> Live(const std::vector<Ref<T>>& list) {
    std::vector<T*> out;
    for (const Ref<T>& r : list)
        if (T* item = r.Get(); item && !item->gameObject().isDestroying()) out.push_back(item);
    return out;
}

class ItemsGame : public ::testing::Test {
public:
    /// Opens the play scene of `mode` (with `snapshot` stored as its saved game, if given) and
    /// runs it until the game has begun.
    void Open(int mode, const std::string& snapshot = "") {
        Options o;
        o.mode = mode;
        t.reset();
        t = std::make_unique<TestGame>(o);
        if (!snapshot.empty()) Utilities::PlayerPrefs::SetString(Data::KEY_GAME_DATA, snapshot);
        // The mode's tip has been read before: it would hold the game paused.
        Data::isTipBoomb = Data::isTipTime = true;
        t->Advance(Manager::LoadDelay(Data::MATRIX_N) + 0.6);
        t->audio().TakePlays();
    }
    /// Runs on until the rewarded video has loaded (the ads' first check at 5 s, then a 1 s
    /// load), so that a revive offer would be possible.
    void WaitForVideo() { t->Advance(6.3 - (Manager::LoadDelay(Data::MATRIX_N) + 0.6)); }
    Cells& board() { return *Cells::instance; }
    Manager& manager() { return *Manager::instance; }
    Cell& At(int i, int j) { return *Cells::instance->GetCell(i, j); }
    /// Occupies cell (i, j) with a jewel.
    void Jewel(int i, int j, int sprite = 1) { board().SetActiveCell(true, sprite, Cell::JEWEL, i, j); }
    /// Occupies every cell of row i but those in columns `gaps`.
    void Row(int i, std::vector<int> gaps = {}) {
        for (int j = 0; j < Data::MATRIX_N; ++j)
            if (std::find(gaps.begin(), gaps.end(), j) == gaps.end()) Jewel(i, j);
    }
    /// Occupies every cell of column j but those in rows `gaps`.
    void Column(int j, std::vector<int> gaps = {}) {
        for (int i = 0; i < Data::MATRIX_N; ++i)
            if (std::find(gaps.begin(), gaps.end(), i) == gaps.end()) Jewel(i, j);
    }
    /// Replaces the tray by pieces of these shape ids in slots 0, 1, 2, resting in their slots.
    std::vector<Block*> Tray(std::vector<int> ids) {
        manager().ResetBlock();
        std::vector<Block*> out;
        for (size_t k = 0; k < ids.size(); ++k) {
            Block* b = manager().CreateBlock(ids[k], static_cast<int>(k), static_cast<int>(k % 6));
            manager().blocks.emplace_back(b);
            out.push_back(b);
        }
        manager().BlocksIn();
        t->Advance(0.6);
        return out;
    }
    /// Places a single square on cell (i, j) with the finger, keeping two more in the tray so
    /// that no new deal follows.
    void PlaceSingle(int i, int j) {
        Block* piece = Tray({0, 0, 0}).front();
        t->DragPiece(*piece, i, j);
    }
    /// How many times `name` was heard since the last Forget.
    int Heard(const std::string& name) {
        for (auto& p : t->audio().TakePlays()) heard.push_back(std::move(p));
        int n = 0;
        for (const auto& p : heard) n += p.name == name;
        return n;
    }
    /// Where the finger must be for `piece`'s anchor square to sit on cell (i, j), on screen.
    static Vec2 FingerOver(const Block& piece, int i, int j) {
        const Vec3 cell = Data::MatrixToPos(i, j);
        const float s = piece.transform().localScale.x;
        const Vec3 a = piece.trans.empty() ? Vec3{} : piece.trans[0]->localPosition;
        return Camera::main()->WorldToScreenPoint({cell.x - a.x * s, cell.y - a.y * s - Block::PICK_OFFSET, 0});
    }
    /// A button press through the touch path.
    void Press(const std::string& name) {
        GameObject* o = Locate::Object(name);
        Vec2 at;
        ASSERT_TRUE(o && o->activeInHierarchy() && Locate::ScreenPoint(*o, at)) << name;
        Input::FeedPointerDown(at);
        t->Advance(1.0 / 60);
        Input::FeedPointerUp(at);
        t->Advance(2.0 / 60);
    }
    void Forget() {
        t->audio().TakePlays();
        heard.clear();
    }

    std::unique_ptr<TestGame> t;
    std::vector<RecordedPlay> heard;
};
