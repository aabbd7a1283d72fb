/*
 * Switches between four panels when hub events arrive, and raises hub events from control actions.
 * A press of the start control therefore goes out through the hub and comes back to this component
 * as the gameplay panel's switch, along with any other listeners. The next-level and restart
 * actions only raise their events and change no panel here.
 */
#include "kit/panels/UIManager.h"

#include "kit/hub/Observer.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/ButtonActions.h"

namespace cf {

void UIManager::Describe(TypeBuilder<UIManager>& t) {
    t.Field("mainMenuPanel", &UIManager::mainMenuPanel)
        .Field("losePanel", &UIManager::losePanel)
        .Field("winPanel", &UIManager::winPanel)
        .Field("gameplayPanel", &UIManager::gameplayPanel);
}

void UIManager::SubscribeToNecessaryEvets() {
    Observer* hub = Observer::Instance();
    if (!hub)
        return;
    // The lambdas read the panel field when the event is raised, so a panel assigned after
    // subscribing is still the one shown.
    hub->OnLoadMainMenu.Add(*this, [this] { ActivatePanel(mainMenuPanel.Get()); });
    hub->OnStartGame.Add(*this, [this] { ActivatePanel(gameplayPanel.Get()); });
    hub->OnLoseLevel.Add(*this, [this] { ActivatePanel(losePanel.Get()); });
    hub->OnWinLevel.Add(*this, [this] { ActivatePanel(winPanel.Get()); });
}

void UIManager::StartGame() {
    if (Observer* hub = Observer::Instance())
        hub->OnStartGame.Raise();
}

void UIManager::LoadNextLevel() {
    if (Observer* hub = Observer::Instance())
        hub->OnLoadNextLevel.Raise();
}

void UIManager::RestartGame() {
    if (Observer* hub = Observer::Instance())
        hub->OnRestartGame.Raise();
}

void UIManager::ActivatePanel(Object* panel) {
    // Hiding comes first because the panel to show is normally in the list as well; in the reverse
    // order it would be switched off again. A null panel leaves the listed ones hidden.
    DeactivateAllPanels();
    if (panel)
        panel->SetActive(true);
}

void UIManager::DeactivateAllPanels() {
    for (const Ref<Object>& listed : allPanels)
        if (Object* object = listed.Get())
            object->SetActive(false);
}

void UIManager::CachePanels() {
    // The list holds copies of the references taken at this moment, so a panel field changed later
    // is shown by its event but not hidden by the next switch.
    allPanels.push_back(mainMenuPanel);
    allPanels.push_back(losePanel);
    allPanels.push_back(winPanel);
    allPanels.push_back(gameplayPanel);
}

CF_REGISTER_COMPONENT(UIManager)

[[maybe_unused]] static const bool kStartGameAction =
    ButtonActions::Register("UIManager.StartGame", &UIManager::StartGame);
[[maybe_unused]] static const bool kLoadNextLevelAction =
    ButtonActions::Register("UIManager.LoadNextLevel", &UIManager::LoadNextLevel);
[[maybe_unused]] static const bool kRestartGameAction =
    ButtonActions::Register("UIManager.RestartGame", &UIManager::RestartGame);

}  // namespace cf
