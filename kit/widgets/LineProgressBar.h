#pragma once
// The line progress bar's state and algorithm, shared by its two variants (GOLineProgressBar, driven
// directly, and SceneLineProgressBar<T>, driven through its type's channels): a value between a
// minimum and a maximum shown as the horizontal fill of a UI image, optionally smoothed, and its end
// reported once.
//
// Visual fraction v (CurrentVisualProgress): p with SameAsActual; with InvertedRelativeToActual
// ((MaxValue - CurrentValue) - MinValue) / (MaxValue - MinValue), which is 1 - p only for a minimum of 0.
// The image shows v within [0, 1].
//
// Updates by smoothType (values are taken as they come, also outside the range):
//   None                 the value, the end test, the fill at once
//   VisuallyOnly         the value and the end test at once; the fill follows over time
//   ActuallyAndVisually  the value itself follows over time (the end test and the fill with it)
// Smoothing steps run once per physics step, the first at once. Each moves toward its target by at
// most d = (t - t0) / smoothDuration, t0 being the time the smoothing began, so it speeds up while it
// runs. A bar runs at most one value smoothing and one fill smoothing: an update while one runs gives
// it the new target and keeps its pace, so updates sent every frame neither pile up nor fight. The
// fill smoothing ends when the fill shows v clamped to [0, 1], so values beyond the range end it too.
// A smoothDuration of 0 (or less) arrives at once. Smoothing ends when the bar's object is
// deactivated or destroyed.

#include "kit/widgets/ProgressBar.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/ui/UIImage.h"

namespace cf {

class LineProgressBar : public ProgressBar {
public:
    // Image that will be visualize progress.
    Ref<UIImage> progressBarImage;
    // Represents how and how long will be smoothed progress in this progress bar.
    cf::SmoothType smoothType = cf::SmoothType::None;
    float smoothDuration = 0;  // seconds; the divisor of the smoothing pace

    cf::SmoothType SmoothType() const override { return smoothType; }
    float SmoothDuration() const override { return smoothDuration; }

    float CurrentVisualProgress() const;
    // Makes the image a horizontal fill from the left (Original) or the right (Reverted) edge.
    void InitializeVisual() override;
    // Sets the fill to v at once.
    void UpdateVisual() override;

protected:
    // Declares the authored fields for a derived type's Describe.
    template <class T>
    static void DescribeFields(TypeBuilder<T>& t) {
        t.Field("progressBarImage", static_cast<Ref<UIImage> T::*>(&LineProgressBar::progressBarImage));
        DescribeVisual(t);
        t.Field("smoothType", static_cast<cf::SmoothType T::*>(&LineProgressBar::smoothType));
        t.Field("smoothDuration", static_cast<float T::*>(&LineProgressBar::smoothDuration), {0, 3600});
    }

    // The steps of Initialize: range and value, direction, image, the log line, the fill at once.
    // No end test: a bar initialized at its end reports it at its first update.
    void Begin(float minValue, float maxValue, float currentValue);
    // The steps of UpdateCurrentProgress, by smoothType.
    void Take(float value);

    // " with CurrentProgress() == 0" for a decreasing bar, " ... == 1" for another.
    const char* FinishSuffix() const override;

private:
    float StepLimit(double start) const;
    // The fill that shows v: v within [0, 1], 0 for an empty range.
    float VisibleFill() const;
    Routine SmoothUpdateCurrentProgress();
    Routine SmoothUpdateUI();

    float valueTarget_ = 0;
    bool valueSmoothing_ = false;
    bool fillSmoothing_ = false;
    // The wait for the next physics step, made once and reused by every smoothing step.
    detail::Wait waitForFixedFrame = NextPhysicsStep();
};

}  // namespace cf
