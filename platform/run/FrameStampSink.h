#pragma once
// A log sink that puts the number of the frame being run before each line and passes it on, so that
// a headless run's log reads as a timeline ("[frame 212] AddGuy").

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace cf {

class FrameStampSink : public LogSink {
public:
    FrameStampSink(const World& world, std::shared_ptr<LogSink> next)
        : world_(world), next_(std::move(next)) {}

    void Write(LogLevel level, std::string_view line) override;

private:
    const World& world_;
    std::shared_ptr<LogSink> next_;
};

}  // namespace cf
