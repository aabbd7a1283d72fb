/*
 * Binds the shared line-bar algorithm to a component that its owner drives directly: Initialize
 * passes straight to Begin, and the end of the bar goes out through its own notification.
 */
#include "kit/widgets/GOLineProgressBar.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace cf {

void GOLineProgressBar::Initialize(float minValue, float maxValue, float currentValue) {
    Begin(minValue, maxValue, currentValue);
}

std::string GOLineProgressBar::BarName() const {
    return "progress bar on " + GetObject().Name();
}

void GOLineProgressBar::RaiseFinished() {
    if (!onProgressFinished_.Empty())
        onProgressFinished_.Raise();
}

CF_REGISTER_COMPONENT(GOLineProgressBar)

}  // namespace cf
