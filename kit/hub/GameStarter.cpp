/*
 * Lets three hub events write one static flag, then raises the main-menu event at start. Without a
 * hub, both steps are skipped and the flag stays unchanged.
 */
#include "kit/hub/GameStarter.h"

#include "kit/hub/Observer.h"
#include "platform/core/Registry.h"

namespace cf {

void GameStarter::OnEnable() {
    Observer* hub = Observer::Instance();
    if (!hub)
        return;
    hub->OnStartGame.Add(*this, [] { isGameStarted = true; });
    hub->OnWinLevel.Add(*this, [] { isGameStarted = false; });
    hub->OnLoseLevel.Add(*this, [] { isGameStarted = false; });
}

void GameStarter::OnStart() {
    if (Observer* hub = Observer::Instance())
        hub->OnLoadMainMenu.Raise();
}

CF_REGISTER_COMPONENT(GameStarter)

}  // namespace cf
