/*
 * Shows progress as a row of images whose sprites change as the value moves. Begin checks the
 * stage count, resets the state and rebuilds the row; Take stores a value, runs the end test and
 * then repaints at most three neighbouring points. Both work on stagePoints, where a slot may hold
 * an empty handle, so a slot is tested before its image is used.
 */
#include "kit/widgets/StageProgressBar.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace cf {
namespace {

// The finite test is needed because infinity equals its own floor. Zero passes and gives a bar
// without points.
bool IsStageCount(float value) {
    return std::isfinite(value) && value >= 0 && value == std::floor(value);
}

}  // namespace

float StageProgressBar::CurrentVisualValue() const {
    if (visualBehaviour == cf::VisualBehaviour::SameAsActual)
        return CurrentValue();
    // Counts stages from the other end: with MaxValue 5, a value of 2 gives 4 and a value of 5
    // gives 1.
    return MaxValue() - (CurrentValue() - 1);
}

void StageProgressBar::Begin(float minValue, float maxValue, float currentValue) {
    if (!IsStageCount(maxValue)) {
        Log::Error(BarName(), ": MaxValue ", maxValue,
                   " is not a whole, non-negative number of stages; the bar is left as it was");
        return;
    }
    // The state comes first, since both the log line and the number of points are read from it.
    state_.Reset(minValue, maxValue, currentValue);
    LogInitialized();
    InitializeVisual();
}

void StageProgressBar::Take(float value) {
    state_.currentValue = value;
    CheckProgress();
    UpdateVisual();
}

void StageProgressBar::InitializeVisual() {
    DestroyPoints();
    // Tested again because this method is public and can run without Begin.
    const int count = IsStageCount(MaxValue()) ? static_cast<int>(MaxValue()) : 0;
    if (count > 0 && (!stagePointImageTemplate || !stagePointsParentPanel)) {
        Log::Error(BarName(),
                   ": a stage point template and a panel for the points are needed; no points are made");
        return;
    }
    for (int i = 0; i < count; ++i) stagePoints.push_back(CreatePoint());
    // Only the handles change places; the objects keep their order under the panel.
    if (fillDirection == cf::FillDirection::Reverted)
        std::reverse(stagePoints.begin(), stagePoints.end());
    SetStagePointSprite(0, currentStageSprite);
}

// The old points leave the panel at once (so that its layout no longer counts them) and are
// destroyed at the end of the frame.
void StageProgressBar::DestroyPoints() {
    for (const Ref<UIImage>& point : stagePoints) {
        if (!point)
            continue;
        point->GetObject().SetActive(false);
        Destroy(point->GetObject());
    }
    stagePoints.clear();
}

Ref<UIImage> StageProgressBar::CreatePoint() {
    Object& copy = GetWorld().Instantiate(*stagePointImageTemplate.Get(), stagePointsParentPanel.Get());
    UIImage* image = copy.GetComponent<UIImage>();
    if (!image) {
        Log::Error(BarName(), ": the stage point template ", stagePointImageTemplate.assetPath,
                   " has no UIImage");
        // The caller still stores this empty handle, so the later points keep their stage indices.
        return nullptr;
    }
    image->preserveAspect = true;
    image->sprite = nextStageSprite;
    return image;
}

void StageProgressBar::UpdateVisual() {
    const float v = CurrentVisualValue();
    // NaN would pass through the clamp below, and converting it to int is undefined.
    if (std::isnan(v))
        return;
    const int n = static_cast<int>(stagePoints.size());
    // Truncated toward zero; values far outside the points are pulled in first, as they touch none.
    const int c = static_cast<int>(std::trunc(std::clamp(v, -2.0f, static_cast<float>(n) + 2)));
    // With five points and v = 2.7, c is 2: point 3 gets the next sprite, point 1 the completed
    // one and point 2 the current one.
    if (IndexIsNotOutOfRange(c + 1, 1, n))
        SetStagePointSprite(c + 1, nextStageSprite);
    // At v = 5 with five points this completes the last one, point 4, and no point is left to be
    // current.
    if (IndexIsNotOutOfRange(c - 1, 0, n)) {
        SetStagePointSprite(c - 1, completeStageSprite);
        if (Animate)
            AnimateStagePoint(c - 1);
    }
    if (IndexIsNotOutOfRange(c, 0, n))
        SetStagePointSprite(c, currentStageSprite);
}

void StageProgressBar::SetStagePointSprite(int pointIndex, const std::shared_ptr<Sprite>& sprite) {
    if (!IndexIsNotOutOfRange(pointIndex, 0, static_cast<int>(stagePoints.size())))
        return;
    if (UIImage* point = stagePoints[static_cast<std::size_t>(pointIndex)].Get())
        point->sprite = sprite;
}

void StageProgressBar::AnimateStagePoint(int completeStageIndex) {
    UIImage* point = stagePoints[static_cast<std::size_t>(completeStageIndex)].Get();
    Animator* animator = point ? point->GetComponent<Animator>() : nullptr;
    // The completed sprite is already set by now, so a missing image, animator or hash costs only
    // the animation.
    if (AnimationHash == 0 || !animator) {
        Log::Warning(
            BarName(),
            ": no stage-complete animation played. Set AnimationHash in the stage bar and give the stage "
            "point template an Animator with the needed animation.");
        return;
    }
    animator->CrossFade(AnimationHash, 0, 0, 0);
}

const char* StageProgressBar::FinishSuffix() const {
    return Decrease() ? " with CurrentProgress() <= 0" : " with CurrentProgress() >= 1";
}

}  // namespace cf
