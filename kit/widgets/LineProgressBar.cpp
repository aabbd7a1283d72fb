/*
 * Drives an image's fill from a value, at once or smoothed over physics steps. Begin sets the
 * range and draws the first fill; Take then applies a value directly or starts a routine that
 * closes the gap step by step. The routines read their target anew on every pass, and a flag for
 * each keeps a second from starting, so while one runs Take only has to store the new value.
 */
#include "kit/widgets/LineProgressBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/World.h"

namespace cf {
namespace {

// Returns the target itself once it is within the limit, so the exact comparisons that end the
// smoothing loops can succeed. From 0.2 toward 1 with a limit of 0.1 the result is 0.3.
float StepToward(float x, float target, float limit) {
    if (std::fabs(target - x) <= limit)
        return target;
    return target > x ? x + limit : x - limit;
}

// Sets a flag for as long as a routine lives: its frame ends with the routine, also when the
// routine is stopped with its owner.
struct RunningFlag {
    bool& flag;
    explicit RunningFlag(bool& f) : flag(f) { flag = true; }
    ~RunningFlag() { flag = false; }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;
};

}  // namespace

float LineProgressBar::CurrentVisualProgress() const {
    if (visualBehaviour == cf::VisualBehaviour::SameAsActual)
        return CurrentProgress();
    return ((MaxValue() - CurrentValue()) - MinValue()) / (MaxValue() - MinValue());
}

float LineProgressBar::VisibleFill() const {
    const float v = CurrentVisualProgress();
    // An empty range can divide 0 by 0; a NaN fill would never equal the image's, and the
    // smoothing loop would not end.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

void LineProgressBar::InitializeVisual() {
    if (!progressBarImage)
        return;
    progressBarImage->imageType = ImageType::Filled;
    progressBarImage->fillOrigin =
        fillDirection == cf::FillDirection::Original ? FillOrigin::Left : FillOrigin::Right;
}

void LineProgressBar::UpdateVisual() {
    if (progressBarImage)
        progressBarImage->SetFillAmount(VisibleFill());
}

const char* LineProgressBar::FinishSuffix() const {
    return Decrease() ? " with CurrentProgress() == 0" : " with CurrentProgress() == 1";
}

void LineProgressBar::Begin(float minValue, float maxValue, float currentValue) {
    state_.Reset(minValue, maxValue, currentValue);
    InitializeVisual();
    LogInitialized();
    UpdateVisual();
}

void LineProgressBar::Take(float value) {
    switch (smoothType) {
        case cf::SmoothType::None:
            state_.currentValue = value;
            CheckProgress();
            UpdateVisual();
            break;
        case cf::SmoothType::VisuallyOnly:
            state_.currentValue = value;
            CheckProgress();
            if (!fillSmoothing_)
                StartRoutine(SmoothUpdateUI());
            break;
        case cf::SmoothType::ActuallyAndVisually:
            valueTarget_ = value;
            if (!valueSmoothing_)
                StartRoutine(SmoothUpdateCurrentProgress());
            break;
    }
}

float LineProgressBar::StepLimit(double start) const {
    // Also keeps 0 / 0 out of the first step, where no time has passed yet.
    if (!(smoothDuration > 0))
        return std::numeric_limits<float>::infinity();
    // Counted in units of whatever is moved: with a duration of 0.5, a step 0.1 seconds after the
    // start may move 0.2, of fill or of value.
    return static_cast<float>((GetWorld().GameTime() - start) / smoothDuration);
}

Routine LineProgressBar::SmoothUpdateCurrentProgress() {
    RunningFlag running(valueSmoothing_);
    const double start = GetWorld().GameTime();
    while (state_.currentValue != valueTarget_) {
        state_.currentValue = StepToward(state_.currentValue, valueTarget_, StepLimit(start));
        CheckProgress();
        UpdateVisual();
        co_await waitForFixedFrame;
    }
}

Routine LineProgressBar::SmoothUpdateUI() {
    RunningFlag running(fillSmoothing_);
    const double start = GetWorld().GameTime();
    // The image is tested on every pass because it can disappear during the wait.
    while (progressBarImage && progressBarImage->FillAmount() != VisibleFill()) {
        progressBarImage->SetFillAmount(
            StepToward(progressBarImage->FillAmount(), VisibleFill(), StepLimit(start)));
        co_await waitForFixedFrame;
    }
}

}  // namespace cf
