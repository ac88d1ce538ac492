/*
 * Logs each accepted buzz before passing it to the motor, so requests can be read back even
 * without one.
 */
#include "platform/core/Haptics.h"

#include "platform/core/BoundedLog.h"

namespace Haptics {
namespace {
Motor motor = nullptr;
BoundedLog<int> asked{64};
}  // namespace

void Vibrate(int milliseconds) {
    // Zero or negative lengths are neither recorded nor sent.
    if (milliseconds <= 0) return;
    asked.Push(milliseconds);
    if (motor) motor(milliseconds);
}

void SetMotor(Motor m) { motor = m; }

std::vector<int> TakeVibrations() { return asked.Take(); }
}  // namespace Haptics
