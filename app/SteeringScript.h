#pragma once
// Steering as scripted input, for the bot's candidates and for random plays: a press on the drag
// area at frame 10, then every half second the pointer dragged to a new distance from the press,
// from -1 (full left, 220 pixels) to 1 (full right). The pointer is never released.
//
//   InputScript script = SteeringScript::Of(SteeringScript::Random(7), frameTime);   // random play 7
//   InputScript press = SteeringScript::Of({}, frameTime);                            // one press only
//
// A random play is `seconds` of steering (60 by default) drawn uniformly from [-1, 1] for each half
// second, a function of the seed alone: the same seed gives the same play on every machine.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/run/InputScript.h"

namespace cf {

class SteeringScript {
public:
    using Steering = std::vector<float>;

    static constexpr double kSegmentSeconds = 0.5;    // how long one steering value holds
    static constexpr std::uint64_t kPressFrame = 10;  // the press that starts play
    static constexpr double kRandomPlaySeconds = 60;

    static InputScript Of(const Steering& steering, float frameTime);
    static Steering Random(std::uint64_t seed, double seconds = kRandomPlaySeconds);
    // Segments of kSegmentSeconds that cover `seconds`.
    static std::size_t Segments(double seconds);
};

}  // namespace cf
