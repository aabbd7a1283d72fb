#pragma once
// The stage progress bar's state and algorithm, for SceneStageProgressBar<T>: progress shown as a
// row of stage points instead of a fill, one UI image per stage, each showing the sprite of a stage
// still ahead, of the current stage or of a completed stage, with an optional animation on a point
// when its stage is completed. It has no smoothing.
//
// Initialize destroys the old points, then creates MaxValue new ones (MaxValue must be a whole,
// non-negative number: it is the number of stages) as copies of stagePointImageTemplate under
// stagePointsParentPanel, whose layout (a HorizontalLayoutGroup) places them. With Reverted the
// point array runs the other way: slot 0 is the point created last. Slot 0 then shows the current
// stage whatever the value is.
//
// Visual value v (CurrentVisualValue), a stage number: CurrentValue with SameAsActual,
// MaxValue - CurrentValue + 1 with InvertedRelativeToActual. An update sets the value, runs the end
// test (so the finish event comes before the points show the value), then, with c = v truncated
// toward zero, gives point c + 1 the "ahead" sprite (never point 0), point c - 1 the "completed"
// sprite (animated when Animate is set) and point c the "current" sprite. Points further away keep
// theirs. Indices outside the points are skipped.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/widgets/ProgressBar.h"
#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/render/Sprite.h"
#include "platform/ui/UIImage.h"

namespace cf {

class StageProgressBar : public ProgressBar {
public:
    std::shared_ptr<Sprite> nextStageSprite;      // a stage still ahead
    std::shared_ptr<Sprite> currentStageSprite;   // the current stage
    std::shared_ptr<Sprite> completeStageSprite;  // a completed stage
    // One stage point: carries a UIImage, and an Animator when Animate is set.
    Template stagePointImageTemplate;
    Ref<Object> stagePointsParentPanel;  // the points are created under it
    bool Animate = false;                // play the completion animation on a completed point

    // Stage bars have no smoothing: both throw std::logic_error.
    cf::SmoothType SmoothType() const override {
        throw std::logic_error("Stage progress bars not implements smoothing.");
    }
    float SmoothDuration() const override {
        throw std::logic_error("Stage progress bars not implements  smoothing.");
    }
    float CurrentVisualValue() const;
    // The points by stage (empty handles where a copy had no UIImage).
    const std::vector<Ref<UIImage>>& StagePoints() const { return stagePoints; }

    void InitializeVisual() override;
    void UpdateVisual() override;

protected:
    // Declares the authored fields for a derived type's Describe.
    template <class T>
    static void DescribeFields(TypeBuilder<T>& t) {
        using Sprites = std::shared_ptr<Sprite> T::*;
        t.Field("nextStageSprite", static_cast<Sprites>(&StageProgressBar::nextStageSprite));
        t.Field("currentStageSprite", static_cast<Sprites>(&StageProgressBar::currentStageSprite));
        t.Field("completeStageSprite", static_cast<Sprites>(&StageProgressBar::completeStageSprite));
        t.Field("stagePointImageTemplate",
                static_cast<Template T::*>(&StageProgressBar::stagePointImageTemplate));
        t.Field("stagePointsParentPanel",
                static_cast<Ref<Object> T::*>(&StageProgressBar::stagePointsParentPanel));
        t.Field("Animate", static_cast<bool T::*>(&StageProgressBar::Animate));
        DescribeVisual(t);
    }

    // The shared steps of Initialize: a MaxValue that is no whole, non-negative number is refused
    // with an error and changes nothing; otherwise range and value, direction, the log line, the
    // points rebuilt.
    void Begin(float minValue, float maxValue, float currentValue);
    // The shared steps of UpdateCurrentProgress.
    void Take(float value);

    // " with CurrentProgress() <= 0" for a decreasing bar, " ... >= 1" for another.
    const char* FinishSuffix() const override;

    // Id of the animator state played on a completed point; 0 means none.
    int AnimationHash = 0;

private:
    static bool IndexIsNotOutOfRange(int index, int min, int max) { return min <= index && index < max; }
    void SetStagePointSprite(int pointIndex, const std::shared_ptr<Sprite>& sprite);
    void AnimateStagePoint(int completeStageIndex);
    void DestroyPoints();
    Ref<UIImage> CreatePoint();

    std::vector<Ref<UIImage>> stagePoints;
};

}  // namespace cf
