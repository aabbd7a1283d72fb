#pragma once
// The event hub of the template layer: ten notification lists through which panels, animations,
// counters and the level progression talk without knowing each other. One hub lives in a scene and
// goes with it; the next scene brings a fresh one.
//
// Every list but OnLeftMouseButtonDown starts with a logging handler that writes its line (for
// example "OnRestart trigerred") as an information line, so a raise always finds a handler. Handlers
// run one after another, in the order they were added. Components subscribe with themselves as the
// listener (hub->OnWinLevel.Add(*this, &Panel::Show)), so their handlers go when they are destroyed.
//
// CallOnWinLevel and CallOnLoseLevel are the guarded entry points for controls: the first of them
// in a hub's life raises its list, every later one (win or lose) raises nothing. Raising OnWinLevel
// or OnLoseLevel directly neither looks at nor sets that latch.

#include "platform/core/Singleton.h"
#include "platform/core/Notification.h"
#include "kit/hub/StimulType.h"

namespace cf {

class Observer : public Singleton<Observer> {
public:
    Observer();

    Notification<> OnLoseLevel;
    Notification<> OnWinLevel;
    Notification<> OnStartGame;
    Notification<> OnRestartGame;
    Notification<> OnLoadMainMenu;
    Notification<int> OnLevelManagerLoaded;  // the level number (build index) just confirmed
    Notification<> OnLoadNextLevel;
    Notification<int> OnAddingScore;  // points to add
    Notification<StimulType> OnGetStimulationText;
    Notification<> OnLeftMouseButtonDown;  // starts empty

    // The first end of level of this hub raises its list; later calls raise nothing.
    void CallOnWinLevel();
    void CallOnLoseLevel();

    static void Describe(TypeBuilder<Observer>&) {}

private:
    bool isLevelCompleted = false;
};

}  // namespace cf
