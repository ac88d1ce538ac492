/*
 * Sorts frame times into a fixed histogram and answers percentile and threshold queries by walking
 * its steps. Those answers are as coarse as one step, while the longest frame is kept exactly.
 */
#include "platform/render/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void FrameTimes::Add(double seconds) {
    const double ms = std::max(0.0, seconds * 1000.0);
    // Step k holds frames of more than k / 10 ms, up to (k + 1) / 10 ms.
    const int step = std::clamp(static_cast<int>(std::ceil(ms * 10.0)) - 1, 0, STEPS - 1);
    ++steps[step];
    ++count;
    maxMs = std::max(maxMs, ms);
}

double FrameTimes::PercentileMs(double fraction) const {
    if (count == 0) return 0;
    // Rank of the wanted frame, rounded up: 0.5 of 5 frames gives 3. The 1e-9 keeps rounding noise
    // in a product that should be whole from raising the rank by one.
    const auto wanted = static_cast<std::uint64_t>(std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(count) - 1e-9));
    std::uint64_t seen = 0;
    for (int k = 0; k < STEPS; ++k) {
        seen += steps[k];
        if (seen >= std::max<std::uint64_t>(wanted, 1)) return (k + 1) / 10.0;
    }
    return STEPS / 10.0;
}

std::uint64_t FrameTimes::Over(double ms) const {
    std::uint64_t over = 0;
    // A step straddling the limit is left out: for 16.67 ms counting starts at step 167.
    for (int k = 0; k < STEPS; ++k)
        if (k / 10.0 >= ms) over += steps[k];  // every frame of step k took more than k / 10 ms
    return over;
}

std::string FrameTimes::Summary() const {
    char line[200];
    std::snprintf(line, sizeof line, "%llu frames, work median %.1f ms, 99th percentile %.1f ms, longest %.1f ms, %llu over 16.7 ms",
                  static_cast<unsigned long long>(count), PercentileMs(0.5), PercentileMs(0.99), maxMs,
                  static_cast<unsigned long long>(Over(1000.0 / 60.0)));
    return line;
}
