#pragma once

/// The timed mode's clock stops while a pop-up covers the game and goes on when it closes.
namespace ClockPause {
/// Pauses (true) or resumes (false) the clock of the running timed game; nothing in the other
/// modes or in a scene without a clock.
void Set(bool paused);
}  // namespace ClockPause
