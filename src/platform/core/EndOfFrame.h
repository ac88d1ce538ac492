#pragma once
#include <functional>

/// Work that waits until the current frame has been drawn: the frame loop runs it as its last
/// step. Main thread only.
namespace EndOfFrame {
/// Runs `fn` at the end of this frame; called from such a function, at the end of the next one.
void Call(std::function<void()> fn);
/// Runs what was queued before this call, in order. The frame loop's last step.
void Run();
/// Drops everything queued (the end of a run, tests).
void Clear();
}  // namespace EndOfFrame
