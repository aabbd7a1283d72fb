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

#include <string>

#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "platform/ui/UIImage.h"
#include "widgets/IProgressBar.h"
#include "widgets/ProgressState.h"

namespace cf {

class LineProgressBar : public Component, public virtual IProgressBar {
public:
    // Image that will be visualize progress.
    Ref<UIImage> progressBarImage;
    // Represents visual behaviour of progress.
    cf::VisualBehaviour visualBehaviour = cf::VisualBehaviour::SameAsActual;
    // Represents place where will be placed MinValue.Simple horizontal SceneLineProgressBar with
    // Reverted fill direction and increasing progresswill be filled from right corner of
    // ProgressBarImage rect to its left corner.
    cf::FillDirection fillDirection = cf::FillDirection::Original;
    // Represents how and how long will be smoothed progress in this progress bar.
    cf::SmoothType smoothType = cf::SmoothType::None;
    float smoothDuration = 0;  // seconds; the divisor of the smoothing pace

    bool Finished() const override { return state_.finished; }
    float MinValue() const override { return state_.minValue; }
    float MaxValue() const override { return state_.maxValue; }
    float CurrentValue() const override { return state_.currentValue; }
    cf::VisualBehaviour VisualBehaviour() const override { return visualBehaviour; }
    cf::FillDirection FillDirection() const override { return fillDirection; }
    cf::SmoothType SmoothType() const override { return smoothType; }
    float SmoothDuration() const override { return smoothDuration; }
    bool Decrease() const override { return state_.decrease; }

    float CurrentProgress() const override { return state_.Progress(); }
    float CurrentVisualProgress() const;
    // Makes the image a horizontal fill from the left (Original) or the right (Reverted) edge.
    void InitializeVisual() override;
    // Sets the fill to v at once.
    void UpdateVisual() override;
    // On the end: the variant's log line, its finish event, then Finished. A listener that updates
    // the bar from inside the event still finds it unfinished.
    void CheckProgress() override;

protected:
    // Declares the authored fields for a derived type's Describe.
    template <class T>
    static void DescribeLine(TypeBuilder<T>& t) {
        t.Field("progressBarImage", static_cast<Ref<UIImage> T::*>(&LineProgressBar::progressBarImage));
        t.Field("visualBehaviour", static_cast<cf::VisualBehaviour T::*>(&LineProgressBar::visualBehaviour));
        t.Field("fillDirection", static_cast<cf::FillDirection T::*>(&LineProgressBar::fillDirection));
        t.Field("smoothType", static_cast<cf::SmoothType T::*>(&LineProgressBar::smoothType));
        t.Field("smoothDuration", static_cast<float T::*>(&LineProgressBar::smoothDuration), {0, 3600});
    }

    // The shared steps of Initialize: range and value, direction, image, the log line (the variant's
    // head followed by the details), the fill at once. No end test.
    void Begin(float minValue, float maxValue, float currentValue);
    // The shared steps of UpdateCurrentProgress, by smoothType.
    void Take(float value);

    // The head of the initialisation log line.
    virtual std::string InitializedHead() const = 0;
    // Logs the end and raises the variant's finish event.
    virtual void ReportFinish() = 0;

private:
    float StepLimit(double start) const;
    // The fill that shows v: v within [0, 1], 0 for an empty range.
    float VisibleFill() const;
    Routine SmoothUpdateCurrentProgress();
    Routine SmoothUpdateUI();

    ProgressState state_;
    float valueTarget_ = 0;
    bool valueSmoothing_ = false;
    bool fillSmoothing_ = false;
    // The wait for the next physics step, made once and reused by every smoothing step.
    detail::Wait waitForFixedFrame = NextPhysicsStep();
};

}  // namespace cf
