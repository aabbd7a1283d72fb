#pragma once
// Keeps exactly one of four panels shown (main menu, gameplay, win, lose), switching on the hub's
// main-menu, start, win and lose events, and offers the three control actions that raise the start,
// next-level and restart events. Showing a panel is activating its object; hiding, deactivating it.
// The slides that go with the switches belong to UIAnimationManager.

#include <vector>

#include "platform/core/Component.h"

namespace cf {

class UIManager : public Component {
public:
    Ref<Object> mainMenuPanel;
    Ref<Object> losePanel;
    Ref<Object> winPanel;
    Ref<Object> gameplayPanel;

    // Control actions: raise OnStartGame, OnLoadNextLevel and OnRestartGame on the hub.
    void StartGame();
    void LoadNextLevel();
    void RestartGame();

    // Hides every listed panel, then shows `panel` (a switch before the list is filled hides nothing).
    void ActivatePanel(Object* panel);
    void DeactivateAllPanels();
    // Appends the four panels to the list, in the order main menu, lose, win, gameplay.
    void CachePanels();

    static void Describe(TypeBuilder<UIManager>& t);

protected:
    // Each activation subscribes again; the handlers go with this component.
    void OnEnable() override { SubscribeToNecessaryEvets(); }
    void OnStart() override { CachePanels(); }

private:
    void SubscribeToNecessaryEvets();

    std::vector<Ref<Object>> allPanels;
};

}  // namespace cf
