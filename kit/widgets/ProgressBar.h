#pragma once
// What every progress bar component shares, whatever shows it: the range and the value, the two
// editor fields of the visual, the end test with its log line, and the initialisation log line.
//
// Log lines name the bar by BarName(): "Initialized <name> with Values (click for full details)"
// followed by the detail lines, and "Finish was triggered in <name>" followed by FinishSuffix().

#include <string>

#include "kit/widgets/IProgressBar.h"
#include "kit/widgets/ProgressState.h"
#include "platform/core/Component.h"

namespace cf {

class ProgressBar : public Component, public virtual IProgressBar {
public:
    // Represents visual behaviour of progress.
    cf::VisualBehaviour visualBehaviour = cf::VisualBehaviour::SameAsActual;
    // Represents place where will be placed MinValue.Simple horizontal SceneLineProgressBar with
    // Reverted fill direction and increasing progresswill be filled from right corner of
    // ProgressBarImage rect to its left corner.
    cf::FillDirection fillDirection = cf::FillDirection::Original;

    bool Finished() const override { return state_.finished; }
    float MinValue() const override { return state_.minValue; }
    float MaxValue() const override { return state_.maxValue; }
    float CurrentValue() const override { return state_.currentValue; }
    cf::VisualBehaviour VisualBehaviour() const override { return visualBehaviour; }
    cf::FillDirection FillDirection() const override { return fillDirection; }
    bool Decrease() const override { return state_.decrease; }
    float CurrentProgress() const override { return state_.Progress(); }

    // On the end, in this order: the log line, the finish event (RaiseFinished), Finished set. A
    // listener that updates the bar from inside the event still finds it unfinished.
    void CheckProgress() override;

protected:
    // Declares the two visual fields for a derived type's Describe.
    template <class T>
    static void DescribeVisual(TypeBuilder<T>& t) {
        t.Field("visualBehaviour", static_cast<cf::VisualBehaviour T::*>(&ProgressBar::visualBehaviour));
        t.Field("fillDirection", static_cast<cf::FillDirection T::*>(&ProgressBar::fillDirection));
    }

    void LogInitialized() const;

    // How the log lines name the bar.
    virtual std::string BarName() const = 0;
    // The end of the finish line: " with CurrentProgress() == 0" and the like.
    virtual const char* FinishSuffix() const = 0;
    // Raises the variant's finish event, if it has listeners.
    virtual void RaiseFinished() = 0;

    ProgressState state_;
};

}  // namespace cf
