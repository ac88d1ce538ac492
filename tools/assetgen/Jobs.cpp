/*
 * Runs a batch of jobs on the calling thread or a temporary pool, returning once all finish, and
 * keeps a running failure count that is never reset.
 */
#include "Jobs.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {
std::atomic<int> failures{0};
}

void ReportFailure() { ++failures; }
int Failures() { return failures.load(); }

void RunJobs(const std::vector<Job>& jobs, unsigned threads) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // An empty list gives 0 here and takes the inline path.
    threads = std::min<unsigned>(threads, unsigned(jobs.size()));
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic post-increment hands each index to exactly one worker.
        for (size_t i = next++; i < jobs.size(); i = next++) jobs[i]();
    };
    if (threads <= 1) {
        worker();
        return;
    }
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
}
