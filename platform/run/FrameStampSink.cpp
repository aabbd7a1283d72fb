#include "platform/run/FrameStampSink.h"

#include <string>

#include "platform/core/World.h"

namespace cf {

void FrameStampSink::Write(LogLevel level, std::string_view line) {
    // Lines written during frame N come after N - 1 whole frames.
    std::string stamped = "[frame " + std::to_string(world_.FrameCount() + 1) + "] ";
    stamped += line;
    next_->Write(level, stamped);
}

}  // namespace cf
