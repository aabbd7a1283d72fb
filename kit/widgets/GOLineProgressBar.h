#pragma once
// A line progress bar driven directly: its owner holds it, calls Initialize and then
// UpdateCurrentProgress, and hears the end through OnProgressFinished (LineProgressBar.h has the
// algorithm).
//
//   {"type": "GOLineProgressBar", "progressBarImage": "Canvas/Health/Fill",
//    "visualBehaviour": "SameAsActual", "fillDirection": "Original", "smoothType": "VisuallyOnly",
//    "smoothDuration": 0.5}
//
// Its log lines name the bar's object: "Initialized progress bar on <name> with Values (click for
// full details)" with the details, and "Finish was triggered in progress bar on <name> with
// CurrentProgress() == 0" (a decreasing bar) or "... == 1".

#include "kit/widgets/LineProgressBar.h"
#include "kit/widgets/ObjectProgressBar.h"

namespace cf {

class GOLineProgressBar : public LineProgressBar, public ObjectProgressBar {
public:
    Notification<>& OnProgressFinished() override { return onProgressFinished_; }
    void Initialize(float minValue, float maxValue, float currentValue) override;
    void UpdateCurrentProgress(float currentValue) override { Take(currentValue); }

    // Also declares the fields of bar classes derived from this one.
    template <class T>
    static void Describe(TypeBuilder<T>& t) {
        DescribeFields(t);
    }

protected:
    // "progress bar on " and the object's name.
    std::string BarName() const override;
    void RaiseFinished() override;

private:
    Notification<> onProgressFinished_;
};

}  // namespace cf
