/*
 * Gives the scene one hub whose notification lists others subscribe to and raise. The constructor
 * adds a logging handler to nine lists, so raising one of them leaves a trace even with no other
 * subscriber. Win and lose also have guarded entry points that share one flag, and button actions
 * make these and the score event available to controls.
 */
#include "kit/hub/Observer.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/ui/ButtonActions.h"

namespace cf {
namespace {

// A handler that writes `line` to the log, whatever the list carries.
template <class... Args>
void AddLogLine(Notification<Args...>& list, const char* line) {
    // The handler keeps the pointer, not a copy of the text, so line must outlive the list; the
    // string literals passed below do.
    list.Add([line](Args...) { Log::Info(line); });
}

}  // namespace

Observer::Observer() {
    AddLogLine(OnLoseLevel, "OnLoseLevel trigerred");
    AddLogLine(OnWinLevel, "OnWinLevel trigerred");
    AddLogLine(OnStartGame, "OnStartGame trigerred");
    AddLogLine(OnRestartGame, "OnRestart trigerred");
    AddLogLine(OnLoadMainMenu, "OnLoadMainMenu trigerred");
    AddLogLine(OnLevelManagerLoaded, "OnLevelManagerLoaded trigerred");
    AddLogLine(OnLoadNextLevel, "OnLoadNextLevel trigerred");
    AddLogLine(OnAddingScore, "OnAddingScore trigerred");
    AddLogLine(OnGetStimulationText, "OnGetStimulationText triggered");
}

void Observer::CallOnWinLevel() {
    if (isLevelCompleted)
        return;
    // Set before raising, so a handler that calls back into either method is stopped. The flag is
    // shared: after a win, CallOnLoseLevel does nothing.
    isLevelCompleted = true;
    OnWinLevel.Raise();
}

void Observer::CallOnLoseLevel() {
    if (isLevelCompleted)
        return;
    isLevelCompleted = true;
    OnLoseLevel.Raise();
}

CF_REGISTER_COMPONENT(Observer)

[[maybe_unused]] static const bool kWinAction =
    ButtonActions::Register("Observer.CallOnWinLevel", &Observer::CallOnWinLevel);
[[maybe_unused]] static const bool kLoseAction =
    ButtonActions::Register("Observer.CallOnLoseLevel", &Observer::CallOnLoseLevel);
// Announces the binding's argument as points on the scene's hub, for controls that award score.
[[maybe_unused]] static const bool kAddingScoreAction =
    ButtonActions::Register("Observer.OnAddingScore", [](Object*, float points) {
        // The cast drops the fraction, so 2.9 points are announced as 2; without a hub nothing is
        // announced.
        if (Observer* hub = Observer::Instance())
            hub->OnAddingScore.Raise(static_cast<int>(points));
    });

}  // namespace cf
