#include "platform/core/StepAccumulator.h"

#include <algorithm>
#include <cmath>

namespace cf {

int StepAccumulator::Advance(float dt) {
    if (!(dt > 0) || !(step > 0))
        return 0;
    residual += std::min(dt, maxFrameTime);
    // A tiny tolerance keeps 0.02 + 0.02 + ... from losing a step to rounding.
    double due = std::floor(residual / step + 1e-6);
    int steps = static_cast<int>(std::min(due, static_cast<double>(maxSteps)));
    residual = std::max(0.0, residual - steps * static_cast<double>(step));
    if (due > maxSteps)
        residual = std::fmod(residual, static_cast<double>(step));
    return steps;
}

}  // namespace cf
