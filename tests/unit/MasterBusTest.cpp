// The mix's last stage: the make-up gain passes quiet sound unchanged but louder, peaks over the
// ceiling are held under it (no clipped sample), and the gain comes back after a peak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/MasterBus.h"

namespace {

constexpr int RATE = 44100;

/// Stereo 16-bit: a sine of `amplitude` (of full scale) for `seconds`, both channels.
std::vector<std::int16_t> Sine(float amplitude, float seconds, float hz = 440) {
    const auto frames = static_cast<std::size_t>(seconds * RATE);
    std::vector<std::int16_t> s(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(std::lround(amplitude * 32767 * std::sin(2 * 3.14159265 * hz * static_cast<double>(i) / RATE)));
        s[2 * i] = s[2 * i + 1] = v;
    }
    return s;
}

float PeakDb(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int peak = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return 20 * std::log10(std::max(1, peak) / 32767.0f);
}

struct Level {
    const char* name;
    float inputDb;     ///< Sine peak in.
    float expectedDb;  ///< Peak out.
};

void PrintTo(const Level& l, std::ostream* os) { *os << l.name; }

class MasterBusLevels : public ::testing::TestWithParam<Level> {};

TEST_P(MasterBusLevels, TheGainLiftsAndTheCeilingHolds) {
    const Level& l = GetParam();
    MasterBus bus(6, -1.8f, RATE, 2);
    std::vector<std::int16_t> s = Sine(std::pow(10.0f, l.inputDb / 20), 0.5f);
    bus.Process(s.data(), s.size() / 2);
    // After the first 50 ms (the look-ahead and the first drop): the steady level.
    EXPECT_NEAR(PeakDb(s, RATE / 10, s.size()), l.expectedDb, 0.15);
    EXPECT_EQ(std::count_if(s.begin(), s.end(), [](std::int16_t v) { return v == 32767 || v == -32768; }), 0) << "clipped";
}

INSTANTIATE_TEST_SUITE_P(Sines, MasterBusLevels,
                         ::testing::Values(Level{"QuietGetsTheGain", -20, -14}, Level{"JustUnderTheCeiling", -8, -2},
                                           Level{"LoudIsHeldAtTheCeiling", -3, -1.8f}, Level{"FullScaleIsHeld", 0, -1.8f}),
                         [](const ::testing::TestParamInfo<Level>& info) { return std::string(info.param.name); });

TEST(MasterBus, ABurstIsHeldFromItsFirstSampleAndTheGainComesBack) {
    MasterBus bus(6, -1.8f, RATE, 2);
    std::vector<std::int16_t> s = Sine(0.1f, 0.5f);
    const std::vector<std::int16_t> burst = Sine(1.0f, 0.05f, 1000), after = Sine(0.1f, 1.0f);
    s.insert(s.end(), burst.begin(), burst.end());
    s.insert(s.end(), after.begin(), after.end());
    bus.Process(s.data(), s.size() / 2);
    EXPECT_LE(PeakDb(s, 0, s.size()), -1.8f + 0.01f) << "no sample over the ceiling, the burst's first included";
    // A second after the burst the quiet sine has its full gain again.
    EXPECT_NEAR(PeakDb(s, s.size() - RATE / 5, s.size()), -20 + 6, 0.2);
    EXPECT_NEAR(bus.ReductionDb(), 0, 0.1);
}

}  // namespace
