/*
 * Times how long the lowest height goes without a full drop below its mark.
 */
#include "game/levels/StallDetector.h"

#include <algorithm>

namespace cf {

void StallDetector::Sample(double time, float lowest) {
    // With the mark at 10, a sample of 9.2 leaves the stretch open and 9.0 starts a new one.
    if (!started_ || lowest <= mark_ - kDrop) {
        started_ = true;
        since_ = time;
        mark_ = lowest;
    }
    longest_ = std::max(longest_, time - since_);
}

}  // namespace cf
