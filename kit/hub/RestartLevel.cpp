/*
 * Reloads the scene that is open now by passing the scene manager its own active name, and
 * registers the method as an action that controls can call.
 */
#include "kit/hub/RestartLevel.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/data/SceneManager.h"
#include "platform/ui/ButtonActions.h"

namespace cf {

void RestartLevel::Restart() {
    SceneManager& scenes = GetWorld().Get<SceneManager>();
    scenes.LoadScene(std::string_view(scenes.ActiveSceneName()));
}

CF_REGISTER_COMPONENT(RestartLevel)

[[maybe_unused]] static const bool kRestartAction =
    ButtonActions::Register("RestartLevel.Restart", &RestartLevel::Restart);

}  // namespace cf
