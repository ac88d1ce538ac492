#pragma once
#include <array>
#include <cstdint>
#include <string>

/// The main thread's work per frame (logic and drawing, not the wait for the next frame), kept
/// as a histogram of 0.1 ms steps, so a run of any length costs the same few kilobytes.
class FrameTimes {
public:
    /// Adds one frame's work in seconds.
    void Add(double seconds);
    /// Frames added.
    std::uint64_t Count() const { return count; }
    /// The frame time below which `fraction` (0..1) of the frames lie, in ms (to the 0.1 ms step
    /// above); 0 with no frames. Frames of 100 ms and more count as 100 ms.
    double PercentileMs(double fraction) const;
    /// The longest frame in ms.
    double MaxMs() const { return maxMs; }
    /// Frames whose work took longer than `ms`.
    std::uint64_t Over(double ms) const;
    /// One line for the log: count, median, 99th percentile, longest, frames over 1/60 s.
    std::string Summary() const;

private:
    static constexpr int STEPS = 1000;  ///< 0.1 ms steps up to 100 ms.
    std::array<std::uint64_t, STEPS> steps{};
    std::uint64_t count = 0;
    double maxMs = 0;
};
