/*
 * Lets the keyboard pick up, move and drop a waiting piece by calling the same piece object that
 * the pointer drives. One weak reference records the held piece and a public cell records where
 * its anchor is; every move is clamped so that all squares stay on the board. Each frame first
 * drops a stale or interrupted hold, then handles picking, then movement, then dropping or putting
 * back.
 */
#include "play/KeyboardPlay.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "board/Block.h"
#include "board/Data.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/KeyFocus.h"
#include "play/Manager.h"

namespace {
/// Rows and columns the piece's squares span from its anchor square.
struct Span {
    // The limits start inverted, so the first square sets all four of them.
    int rowMin = INT_MAX, rowMax = INT_MIN, colMin = INT_MAX, colMax = INT_MIN;
};

Span SpanOf(const Block& block) {
    Span s;
    for (const BPoint& m : block.matrixLocal) {
        s.rowMin = std::min(s.rowMin, m.x);
        s.rowMax = std::max(s.rowMax, m.x);
        s.colMin = std::min(s.colMin, m.y);
        s.colMax = std::max(s.colMax, m.y);
    }
    return s;
}

/// The anchor cell that keeps every square on the board, nearest to (i, j).
BPoint OnBoard(const Block& block, int i, int j) {
    const Span s = SpanOf(block);
    const int n = Data::MATRIX_N;
    // For a piece with rows 0 to 2 on a board of side 8 the anchor row is held within 0 to 5, so a
    // wish for row 7 gives 5. The inner max keeps the upper limit from falling below the lower
    // one, which std::clamp requires, when a piece is larger than the board.
    return BPoint(std::clamp(i, -s.rowMin, std::max(-s.rowMin, n - 1 - s.rowMax)),
                  std::clamp(j, -s.colMin, std::max(-s.colMin, n - 1 - s.colMax)), 1);
}

bool TouchBegan() {
    return Input::GetMouseButtonDown(0) || (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began);
}
}  // namespace

void KeyboardPlay::Release() {
    // A piece already being destroyed is only forgotten, not put back.
    if (Block* b = held.Get(); b && !b->gameObject().isDestroying()) b->PutBack();
    held = nullptr;
}

void KeyboardPlay::Pick(Block& block, Manager& manager) {
    Release();
    held = &block;
    const Span s = SpanOf(block);
    // On a board of side 8, a piece with rows 0 to 2 gets anchor row (8 - 3) / 2 - 0 = 2 and
    // covers rows 2 to 4. Subtracting the minimum corrects for pieces whose squares start before
    // the anchor.
    const int n = Data::MATRIX_N;
    // Centred on the board: the piece's span in the middle.
    anchor = OnBoard(block, (n - (s.rowMax - s.rowMin + 1)) / 2 - s.rowMin, (n - (s.colMax - s.colMin + 1)) / 2 - s.colMin);
    block.HoldOver(anchor.x, anchor.y);
    if (Data::countHelp < 4) manager.SetGuilHand(false);
}

void KeyboardPlay::EndFrame(const Manager& m) {
    if (!Data::isPauseGame && !Data::isGameOver && !m.isBlockTouched) KeyFocus::ClaimKeys();
}

void KeyboardPlay::Update(Manager& m) {
    if (Block* b = held.Get(); !b || b->gameObject().isDestroying()) held = nullptr;
    const bool blocked = Data::isPauseGame || Data::isGameOver || m.isBlockTouched;
    if (held && (blocked || TouchBegan())) Release();
    if (blocked) return;

    // The tray is looked at only in a frame that presses a key to pick a piece.
    bool pressed[3] = {};
    const KeyCode slots[3] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3};
    for (int k = 0; k < 3; ++k) pressed[k] = Input::TakeKeyDown(slots[k]);
    const bool tab = Input::TakeKeyDown(KeyCode::Tab);
    if (pressed[0] || pressed[1] || pressed[2] || tab) {
        std::vector<Block*> waiting = m.LiveBlocks();
        std::sort(waiting.begin(), waiting.end(), [](const Block* a, const Block* b) { return a->idPosInBot < b->idPosInBot; });
        Block* chosen = nullptr;
        for (int k = 0; k < 3; ++k)
            for (Block* b : waiting)
                if (pressed[k] && b->idPosInBot == k) chosen = b;
        if (tab && !waiting.empty()) {
            // The next waiting piece after the held one, round the tray.
            const auto at = std::find(waiting.begin(), waiting.end(), held.Get());
            // With nothing held the search ends at end(), so Tab takes the first piece; it also
            // wraps there from the last one.
            chosen = at == waiting.end() || at + 1 == waiting.end() ? waiting.front() : *(at + 1);
        }
        // Choosing the piece already held changes nothing, so it keeps its cell instead of jumping
        // back to the centre.
        if (chosen && chosen != held.Get()) Pick(*chosen, m);
    }

    Block* b = held.Get();
    if (!b) return;
    int di = 0, dj = 0;
    if (Input::TakeKeyDown(KeyCode::Up)) ++di;
    if (Input::TakeKeyDown(KeyCode::Down)) --di;
    if (Input::TakeKeyDown(KeyCode::Right)) ++dj;
    if (Input::TakeKeyDown(KeyCode::Left)) --dj;
    // Opposite arrows pressed in the same frame cancel out and cause no move.
    if (di != 0 || dj != 0) {
        anchor = OnBoard(*b, anchor.x + di, anchor.y + dj);
        b->HoldOver(anchor.x, anchor.y);
    }
    const bool enter = Input::TakeKeyDown(KeyCode::Return), space = Input::TakeKeyDown(KeyCode::Space);
    if (enter || space) {
        // The hold is cleared before the drop, so nothing that runs inside Up finds this piece
        // still held.
        held = nullptr;
        b->Up();
    } else if (Input::TakeKeyDown(KeyCode::Escape)) {
        Release();
    }
}
