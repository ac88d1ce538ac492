#pragma once

/// The phone's on-screen keyboard for the game's text fields. A browser shows its keyboard only
/// for a focused text box of the page, so while a field of the game has the focus, the page's
/// hidden text box (index.html, Module.polygemKeyboard) holds it; what is typed there becomes the
/// field's text, and Enter and Escape reach the game as keys. The same path serves a desktop
/// keyboard, so nothing is typed twice.
namespace ScreenKeyboard {

/// Opens the page's text box when a field gains the focus and closes it when none has it; once a
/// frame, after the game's step.
void Follow();

}  // namespace ScreenKeyboard
