#pragma once
#include "board/BPoint.h"
#include "platform/core/Ref.h"

class Block;
class Manager;

/// Play by keyboard, beside the finger and the mouse: 1, 2 or 3 (or Tab, to the next one) picks
/// a waiting piece up over the middle of the board, the arrow keys move it a cell at a time with
/// the same previews as a drag, Enter or Space drops it as a release does (the same fit check,
/// sounds and scoring) and Escape puts it back. A touch, a dialog or the end of the game puts a
/// held piece back.
class KeyboardPlay {
public:
    /// Reads this frame's keys; called first in the play controller's frame, so that Escape
    /// lets go of a held piece before it can open the settings.
    void Update(Manager& manager);
    /// Called last in the play controller's frame: while the board is in play (no dialog open)
    /// Tab and Enter stay the board's in the next frame, not the screen buttons'.
    void EndFrame(const Manager& manager);
    /// The piece held by the keyboard, or nullptr.
    Block* Held() const { return held.Get(); }
    /// Cell under the held piece's anchor square.
    BPoint anchor;

private:
    Ref<Block> held;
    void Pick(Block& block, Manager& manager);
    void Release();
};
