#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

/// A piece of work handed to the worker pool (decoding an image or a sound) that the thread
/// needing its result can also run itself: whoever comes first runs it, the other waits.
/// Shared (std::shared_ptr) between the pool and the owner of the result.
class BackgroundTask {
public:
    explicit BackgroundTask(std::function<void()> work) : job(std::move(work)) {}
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    /// Runs the work on this thread unless it has started elsewhere; true if it ran here.
    bool RunIfWaiting();
    /// Makes sure the work is done: runs it here if nobody has started it, else waits for it.
    void Finish();
    /// The work has run (or was cancelled).
    bool IsDone();
    /// Drops the work if it has not started, waits for it if it is running.
    void Cancel();

    /// Tasks that a thread needing the result had to run or wait for, since the start
    /// (diagnostics: work that was not done ahead).
    static std::size_t Waited();

private:
    enum class State { Waiting, Running, Done };
    std::mutex lock;
    std::condition_variable done;
    State state = State::Waiting;
    std::function<void()> job;  ///< Emptied once run or cancelled.
};
