#pragma once
// Keeps a process-wide play-in-progress flag in step with the hub: true from a start event until
// the next win or lose event, kept across scene loads. Announces the main menu when the scene starts.

#include "platform/core/Component.h"

namespace cf {

class GameStarter : public Component {
public:
    // False when the process starts; no component here reads it, it is offered for others.
    static bool IsGameStarted() { return isGameStarted; }

    static void Describe(TypeBuilder<GameStarter>&) {}

protected:
    // Each activation adds the three flag handlers to the hub again (they go with this component).
    void OnEnable() override;
    // Raises OnLoadMainMenu, once every component of the scene is active.
    void OnStart() override;

private:
    inline static bool isGameStarted = false;
};

}  // namespace cf
