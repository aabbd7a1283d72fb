/*
 * Checks that a log sink passes lines on to another sink with a frame number before their text.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/run/FrameStampSink.h"

namespace cf {
namespace {

TEST(FrameStampSinkTest, LinesCarryTheNumberOfTheFrameBeingRun) {
    World world;
    auto capture = std::make_shared<CaptureSink>();
    FrameStampSink sink(world, capture);
    sink.Write(LogLevel::Info, "before the first frame");
    world.Frame(1 / 60.0f);
    world.Frame(1 / 60.0f);
    // Two frames are finished here, so the line belongs to the third, the next to run.
    sink.Write(LogLevel::Error, "AddGuy");
    EXPECT_EQ(capture->Lines(), (std::vector<LogLine>{{LogLevel::Info, "[frame 1] before the first frame"},
                                                      {LogLevel::Error, "[frame 3] AddGuy"}}));
}

}  // namespace
}  // namespace cf
