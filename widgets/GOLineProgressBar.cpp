/*
 * The line progress bar driven by direct calls: Initialize goes to the shared Begin, and the base
 * class calls back for the log text and the finish report.
 */
#include "widgets/GOLineProgressBar.h"

#include "platform/core/Log.h"

namespace cf {

void GOLineProgressBar::Initialize(float minValue, float maxValue, float currentValue) {
    Begin(minValue, maxValue, currentValue);
}

std::string GOLineProgressBar::InitializedHead() const {
    return "Initialized progress bar on " + GetObject().Name() + " with Values (click for full details)";
}

// Logs first, so the line precedes whatever the listeners do.
void GOLineProgressBar::ReportFinish() {
    Log::Info("Finish was triggered in progress bar on ", GetObject().Name(),
              Decrease() ? " with CurrentProgress() == 0" : " with CurrentProgress() == 1");
    if (!onProgressFinished_.Empty())
        onProgressFinished_.Raise();
}

CF_REGISTER_COMPONENT(GOLineProgressBar)

}  // namespace cf
