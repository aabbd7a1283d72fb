#pragma once
// The contract of every progress bar: a value between a minimum and a maximum, shown by a visual,
// reported once when it reaches its end.
//
// Progress p = (CurrentValue - MinValue) / (MaxValue - MinValue). A decreasing bar (one that was
// initialized at or above its maximum) ends when p <= 0, any other when p >= 1.

#include "kit/widgets/ProgressBarTypes.h"

namespace cf {

class IProgressBar {
public:
    virtual ~IProgressBar() = default;

    // True once the end was reported, until the next initialisation.
    virtual bool Finished() const = 0;
    virtual float MinValue() const = 0;
    virtual float MaxValue() const = 0;
    virtual float CurrentValue() const = 0;
    virtual cf::VisualBehaviour VisualBehaviour() const = 0;
    virtual cf::FillDirection FillDirection() const = 0;
    virtual cf::SmoothType SmoothType() const = 0;
    virtual float SmoothDuration() const = 0;
    virtual bool Decrease() const = 0;

    virtual float CurrentProgress() const = 0;
    // Prepares the visual for a new range.
    virtual void InitializeVisual() = 0;
    // Shows the current value at once.
    virtual void UpdateVisual() = 0;
    // Tests for the end and reports it once.
    virtual void CheckProgress() = 0;
};

}  // namespace cf
