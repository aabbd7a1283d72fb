#pragma once
// The range, the value and the end state that the line and stage bars share, with the steps of
// initialisation and of the end test that both take.

#include <string>

#include "kit/widgets/ProgressBarTypes.h"

namespace cf {

struct ProgressState {
    float minValue = 0;
    float maxValue = 0;
    float currentValue = 0;
    bool finished = false;
    bool decrease = false;

    // (current - min) / (max - min).
    float Progress() const { return (currentValue - minValue) / (maxValue - minValue); }

    // Not finished, the new range and value; a bar initialized at or above its end becomes a
    // decreasing bar, and stays one for the rest of its life.
    void Reset(float min, float max, float current);

    // The end test: false when the end was reported already; otherwise logs the error
    // "MinValue needs to be greater than MaxValue" for a reversed range (and goes on with it), and
    // is true when a decreasing bar's progress is <= 0 or another bar's is >= 1.
    bool EndReached() const;

    // The detail lines of the initialisation log line, each starting with a line break.
    std::string Details(VisualBehaviour visual, FillDirection direction) const;
};

}  // namespace cf
