/*
 * Queues functions and runs them in order.
 */
#include "platform/core/EndOfFrame.h"

#include <utility>
#include <vector>

namespace EndOfFrame {
namespace {
std::vector<std::function<void()>> queued;
}  // namespace

void Call(std::function<void()> fn) {
    if (fn) queued.push_back(std::move(fn));
}

void Run() {
    std::vector<std::function<void()>> now;
    // Functions queued during the loop land in the emptied queue and wait for the next Run.
    now.swap(queued);
    for (auto& fn : now) fn();
}

void Clear() { queued.clear(); }
}  // namespace EndOfFrame
