#pragma once
// Runs independent generation jobs on all cores. Every job draws or synthesises from its own
// seed and writes its own file, so the output does not depend on the order jobs finish in.

#include <functional>
#include <vector>

using Job = std::function<void()>;

/// Runs every job once, on up to `threads` worker threads (0 = one per core), and returns
/// when all are done. Jobs listed first start first: put the longest ones at the front.
void RunJobs(const std::vector<Job>& jobs, unsigned threads = 0);
/// Called by a job whose output could not be written; counted for the exit status.
void ReportFailure();
/// How many failures jobs have reported.
int Failures();
