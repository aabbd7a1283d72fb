#pragma once
// What the game asks of the application around it: to quit (a Quit button), and whether the Escape
// key is the game's own. The window quits at Escape unless an active component claims the key
// (a pause menu that opens and closes with it); closing the window always quits.
//
//   world.Get<AppControl>().RequestQuit();          the window's loop ends after this frame
//   ++world.Get<AppControl>().escapeClaims;         in OnEnable; -- in OnDisable

#include "platform/core/System.h"

namespace cf {

class AppControl : public System {
public:
    explicit AppControl(World&) {}
    SystemPlace Order() const override { return SystemOrder::AppControl; }

    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // Whether Escape quits: no active component claims it.
    bool EscapeQuits() const { return escapeClaims <= 0; }

    int escapeClaims = 0;  // active components that handle Escape themselves

private:
    bool quitRequested_ = false;
};

}  // namespace cf
