#include <gtest/gtest.h>

#include <limits>

#include "platform/window/FrameMeter.h"

namespace cf {
namespace {

TEST(FrameMeter, MeanFpsAndSlowestOverTheFramesKept) {
    FrameMeter meter;
    EXPECT_EQ(meter.MeanMilliseconds(), 0);
    EXPECT_EQ(meter.Fps(), 0);
    meter.Add(0.010f);
    meter.Add(0.030f);
    EXPECT_FLOAT_EQ(meter.MeanMilliseconds(), 20);
    EXPECT_FLOAT_EQ(meter.Fps(), 50);
    EXPECT_FLOAT_EQ(meter.WorstMilliseconds(), 30);
}

TEST(FrameMeter, OldFramesLeaveTheWindowAndBadTimesCountAsZero) {
    FrameMeter meter;
    meter.Add(1.0f);  // a hitch, pushed out by the frames that follow
    for (std::size_t i = 0; i < FrameMeter::kWindow; ++i) meter.Add(1 / 60.0f);
    EXPECT_NEAR(meter.Fps(), 60, 1e-3);
    EXPECT_NEAR(meter.WorstMilliseconds(), 1000 / 60.0f, 1e-3);
    meter.Add(std::numeric_limits<float>::quiet_NaN());
    meter.Add(-5);
    EXPECT_GT(meter.Fps(), 60);  // two zero-length frames shorten the mean
}

}  // namespace
}  // namespace cf
