/*
 * Checks that every PublisherSdk::Setup call adds one to a static count and logs nothing, measured
 * from the count beforehand, which needn't be zero.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/data/PublisherSdk.h"

namespace cf {
namespace {

TEST(PublisherSdk, SetupIsCountedAndWritesNothing) {
    auto capture = std::make_shared<CaptureSink>();
    Log::SinkHandle attached = Log::AddSink(capture);
    int before = PublisherSdk::SetupCount();
    PublisherSdk::Setup();
    PublisherSdk::Setup();
    EXPECT_EQ(PublisherSdk::SetupCount(), before + 2);
    EXPECT_TRUE(capture->Lines().empty());
}

}  // namespace
}  // namespace cf
