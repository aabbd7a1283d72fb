#pragma once
// A progress bar driven directly by an owner that holds it: the owner initializes it, sends it
// values, and hears its end through OnProgressFinished.

#include "platform/core/Notification.h"
#include "kit/widgets/IProgressBar.h"

namespace cf {

class ObjectProgressBar : public virtual IProgressBar {
public:
    // Called without arguments when the bar finishes. Owners add and remove their handlers here.
    virtual Notification<>& OnProgressFinished() = 0;
    virtual void Initialize(float minValue, float maxValue, float currentValue) = 0;
    virtual void UpdateCurrentProgress(float currentValue) = 0;
};

}  // namespace cf
