#pragma once

class Button;
class Graphics;

/// Keyboard reach of the screens' buttons: Tab moves a focus ring to the next button a tap could
/// press (one a tap on its centre would reach, so buttons under an open dialog are skipped), in
/// reading order, top to bottom and left to right; Enter presses the focused button. A pointer
/// press hides the ring until the next Tab.
namespace KeyFocus {
/// Reads this frame's Tab and Enter; called by the UI's event pass before pointer presses.
void Process();
/// The game's own keyboard play takes Tab and Enter in this frame and the next (call every
/// frame while it does); screen buttons then lose the focus.
void ClaimKeys();
/// The button the ring is on, or nullptr.
Button* Focused();
/// Draws the ring around the focused button, over everything else.
void DrawRing(Graphics& g);
}  // namespace KeyFocus
