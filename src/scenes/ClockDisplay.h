#pragma once
class Transform;

/// The timed mode's clock in the play scene: a stopwatch, the time bar in a glass tray and the
/// seconds, just under the board (where the time bonuses land). It rides with the board and
/// stays hidden outside the timed mode.
namespace ClockDisplay {
/// Makes the clock under `board` (or at the world root when there is none).
void Build(Transform* board);
}  // namespace ClockDisplay
