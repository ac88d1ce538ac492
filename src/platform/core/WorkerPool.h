#pragma once
#include <memory>

class BackgroundTask;

/// A few worker threads for work that should not hold up a frame (decoding images and
/// sounds). Where the platform has no threads (a browser build without them) the work waits
/// in the queue and the main thread runs it, a task a frame (RunOne), or when it needs a result.
namespace WorkerPool {
/// Whether this build has worker threads. Decided here for the whole platform layer.
bool HasThreads();
/// Queues a task; the workers start on the first call.
void Submit(std::shared_ptr<BackgroundTask> task);
/// Without threads: runs the oldest queued task on this thread. Call once a frame.
void RunOne();
/// Stops the workers after the task each is on and forgets the queue; tasks still waiting
/// stay runnable by whoever needs them.
void Shutdown();
}  // namespace WorkerPool
