#include "platform/core/WorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/BackgroundTask.h"

// A browser build without thread support cannot start a std::thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define POLYGEM_WORKER_THREADS 0
#else
#define POLYGEM_WORKER_THREADS 1
#endif

namespace WorkerPool {
namespace {
std::mutex lock;  // guards everything below
std::condition_variable queued;
std::deque<std::shared_ptr<BackgroundTask>> queue;
bool stopping = false;
/// The threads; stopped and joined at exit if nobody shut the pool down before.
struct Workers : std::vector<std::thread> {
    ~Workers() { Shutdown(); }
} workers;

std::shared_ptr<BackgroundTask> Next() {
    if (queue.empty()) return nullptr;
    std::shared_ptr<BackgroundTask> task = std::move(queue.front());
    queue.pop_front();
    return task;
}

void WorkerLoop() {
    for (;;) {
        std::shared_ptr<BackgroundTask> task;
        {
            std::unique_lock<std::mutex> guard(lock);
            queued.wait(guard, [] { return stopping || !queue.empty(); });
            if (stopping) return;
            task = Next();
        }
        if (task) task->RunIfWaiting();
    }
}

void StartWorkers() {
    if (!POLYGEM_WORKER_THREADS || !workers.empty()) return;
    // Leave a core to the main thread; three workers are plenty for a game's assets.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    stopping = false;
    for (unsigned i = 0; i < std::min(3u, cores - 1); ++i) workers.emplace_back(WorkerLoop);
}
}  // namespace

bool HasThreads() { return POLYGEM_WORKER_THREADS != 0; }

void Submit(std::shared_ptr<BackgroundTask> task) {
    {
        std::lock_guard<std::mutex> guard(lock);
        StartWorkers();
        queue.push_back(std::move(task));
    }
    queued.notify_one();
}

void RunOne() {
    if (POLYGEM_WORKER_THREADS) return;
    for (;;) {
        std::shared_ptr<BackgroundTask> task;
        {
            std::lock_guard<std::mutex> guard(lock);
            task = Next();
        }
        // Tasks someone already ran for lack of time do not use up this frame's turn.
        if (!task || task->RunIfWaiting()) return;
    }
}

void Shutdown() {
    std::vector<std::thread> stopped;
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
        stopped.swap(static_cast<std::vector<std::thread>&>(workers));
        queue.clear();
    }
    queued.notify_all();
    for (std::thread& t : stopped) t.join();
}

}  // namespace WorkerPool
