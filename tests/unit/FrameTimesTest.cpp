#include <gtest/gtest.h>

#include "platform/render/FrameTimes.h"

namespace {

TEST(FrameTimesTest, PercentilesAndSlowFramesOfARunComeFromFixedSteps) {
    FrameTimes times;
    EXPECT_EQ(times.PercentileMs(0.5), 0) << "no frames";
    // 98 frames of 3.04 ms, one of 11.95 ms, one of 250 ms (a stall beyond the histogram).
    for (int i = 0; i < 98; ++i) times.Add(0.00304);
    times.Add(0.01195);
    times.Add(0.25);
    EXPECT_EQ(times.Count(), 100u);
    EXPECT_DOUBLE_EQ(times.PercentileMs(0.5), 3.1) << "to the 0.1 ms step above";
    EXPECT_DOUBLE_EQ(times.PercentileMs(0.98), 3.1);
    EXPECT_DOUBLE_EQ(times.PercentileMs(0.99), 12.0);
    EXPECT_DOUBLE_EQ(times.PercentileMs(1.0), 100.0) << "the stall counts as the last step";
    EXPECT_DOUBLE_EQ(times.MaxMs(), 250.0) << "the longest is kept exactly";
    EXPECT_EQ(times.Over(1000.0 / 60.0), 1u);
    EXPECT_EQ(times.Over(10.0), 2u);
    times.Add(-1);  // a clock step backwards counts as no work, not as a crash
    EXPECT_EQ(times.Count(), 101u);
    EXPECT_NE(times.Summary().find("101 frames, work median 3.1 ms"), std::string::npos) << times.Summary();
}

}  // namespace
