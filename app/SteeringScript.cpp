#include "app/SteeringScript.h"

#include <cmath>
#include <random>

namespace cf {
namespace {

constexpr Vec2 kPress{270, 600};  // on the drag area, below the start hint
constexpr float kReach = 220;     // pixels of drag for a steering value of 1

}  // namespace

InputScript SteeringScript::Of(const Steering& steering, float frameTime) {
    std::vector<InputScript::Entry> entries;
    entries.push_back({kPressFrame, {InputEvent::Kind::PointerDown, kPress, {}}});
    const auto every = static_cast<std::uint64_t>(std::lround(kSegmentSeconds / frameTime));
    for (std::size_t k = 0; k < steering.size(); ++k) {
        Vec2 at{kPress.x + kReach * steering[k], kPress.y};
        entries.push_back({kPressFrame + 1 + k * every, {InputEvent::Kind::PointerMove, at, {}}});
    }
    return InputScript::FromEntries(std::move(entries));
}

std::size_t SteeringScript::Segments(double seconds) {
    return static_cast<std::size_t>(std::ceil(seconds / kSegmentSeconds - 1e-9));
}

SteeringScript::Steering SteeringScript::Random(std::uint64_t seed, double seconds) {
    // The engine's output is fixed by the language standard (unlike its distributions), and 24 bits
    // of it map onto [-1, 1] with both ends reachable.
    std::mt19937_64 engine(seed);
    Steering steering(Segments(seconds));
    for (float& value : steering)
        value = static_cast<float>(static_cast<double>(engine() >> 40) * (2.0 / 16777215.0) - 1.0);
    return steering;
}

}  // namespace cf
