/*
 * One lock guards the move from Waiting through Running to Done, so exactly one thread claims the
 * job and the others wait on the condition variable.
 */
#include "platform/core/BackgroundTask.h"

#include <atomic>

namespace {
std::atomic<std::size_t> waited{0};
}

bool BackgroundTask::RunIfWaiting() {
    std::function<void()> work;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (state != State::Waiting) return false;
        state = State::Running;
        work = std::move(job);
    }
    // Runs unlocked, so other threads can meanwhile call IsDone or begin to wait.
    if (work) work();
    std::lock_guard<std::mutex> guard(lock);
    state = State::Done;
    done.notify_all();
    return true;
}

void BackgroundTask::Finish() {
    {
        std::lock_guard<std::mutex> guard(lock);
        if (state == State::Done) return;
    }
    ++waited;
    // Another thread may claim the job after the check above; this then returns false and the wait
    // below covers it.
    if (RunIfWaiting()) return;
    std::unique_lock<std::mutex> guard(lock);
    done.wait(guard, [this] { return state == State::Done; });
}

bool BackgroundTask::IsDone() {
    std::lock_guard<std::mutex> guard(lock);
    return state == State::Done;
}

void BackgroundTask::Cancel() {
    std::unique_lock<std::mutex> guard(lock);
    if (state == State::Waiting) {
        state = State::Done;
        job = nullptr;
        done.notify_all();
        return;
    }
    done.wait(guard, [this] { return state == State::Done; });
}

std::size_t BackgroundTask::Waited() { return waited; }
