/*
 * Keeps the last kWindow frame times in a ring: Add overwrites the oldest slot, the readers
 * compute from what is stored, and Draw formats their results into one line of the overlay.
 */
#include "platform/window/FrameMeter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "platform/window/Overlay.h"

namespace cf {

void FrameMeter::Add(float seconds) {
    seconds_[next_] = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    next_ = (next_ + 1) % kWindow;
    count_ = std::min(count_ + 1, kWindow);
}

float FrameMeter::MeanMilliseconds() const {
    if (count_ == 0)
        return 0;
    float sum = std::accumulate(seconds_.begin(), seconds_.begin() + static_cast<long>(count_), 0.0f);
    return 1000 * sum / static_cast<float>(count_);
}

float FrameMeter::Fps() const {
    float ms = MeanMilliseconds();
    return ms > 0 ? 1000 / ms : 0;
}

float FrameMeter::WorstMilliseconds() const {
    // Slots not yet written hold 0 and stored times are not negative, so scanning the whole array
    // also works before the ring has filled, and gives 0 when it is empty.
    return 1000 * *std::max_element(seconds_.begin(), seconds_.end());
}

void FrameMeter::Draw() const {
    overlay::Panel panel("Frame");
    if (!panel)
        return;
    char line[96];
    std::snprintf(line, sizeof line, "%.2f ms  %.1f fps   slowest %.2f ms",
                  static_cast<double>(MeanMilliseconds()), static_cast<double>(Fps()),
                  static_cast<double>(WorstMilliseconds()));
    overlay::Text(line);
}

}  // namespace cf
