#pragma once
#include <vector>

/// Short vibrations of the device, for a touch that did something. The web page buzzes the
/// phone; other platforms only record them.
namespace Haptics {
/// A light buzz: a piece put down.
inline constexpr int TAP_MS = 15;
/// A strong one: lines cleared, the game's end.
inline constexpr int STRONG_MS = 60;
/// Buzzes for `milliseconds`.
void Vibrate(int milliseconds);
/// How the device buzzes; installed by the backend. nullptr: recorded only.
using Motor = void (*)(int milliseconds);
void SetMotor(Motor motor);
/// The buzzes asked for since the last call (tests, the state dump), at most the last 64.
std::vector<int> TakeVibrations();
}  // namespace Haptics
