/*
 * Runs the end test shared by all bars and builds their log lines, while virtual methods supply
 * the name, the suffix and the finish event.
 */
#include "kit/widgets/ProgressBar.h"

#include "platform/core/Log.h"

namespace cf {

void ProgressBar::CheckProgress() {
    if (!state_.EndReached())
        return;
    Log::Info("Finish was triggered in ", BarName(), FinishSuffix());
    RaiseFinished();
    state_.finished = true;
}

void ProgressBar::LogInitialized() const {
    Log::Info("Initialized ", BarName(), " with Values (click for full details)",
              Log::Verbatim{state_.Details(visualBehaviour, fillDirection)});
}

}  // namespace cf
