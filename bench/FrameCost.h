#pragma once
// Measuring single frames. Outside valgrind a measured frame is timed; under callgrind
// (bench/instructions.sh) only the work inside Measure is counted, and each call is dumped as
// its own record under the label, so a script can report the instructions of every frame.
#include <chrono>
#include <cstddef>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(label) ((void)(label))
#endif

/// Runs `work` as one measured frame; returns its wall time in microseconds.
template <class Work>
double Measure(const char* label, Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    CALLGRIND_TOGGLE_COLLECT;
    work();
    CALLGRIND_TOGGLE_COLLECT;
    const auto end = std::chrono::steady_clock::now();
    CALLGRIND_DUMP_STATS_AT(label);
    return std::chrono::duration<double, std::micro>(end - start).count();
}

/// Resident memory of this process now, in kB (0 where /proc is not available).
std::size_t ResidentKb();
