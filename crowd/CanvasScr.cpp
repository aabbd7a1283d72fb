#include "crowd/CanvasScr.h"

#include "platform/data/SceneManager.h"
#include "platform/ui/ButtonActions.h"

namespace cf {

void CanvasScr::Describe(TypeBuilder<CanvasScr>& t) {
    t.Field("loosePanel", &CanvasScr::loosePanel)
        .Field("winPanel", &CanvasScr::winPanel)
        .Field("bigScoreText", &CanvasScr::bigScoreText)
        .Field("bigMoneyText", &CanvasScr::bigMoneyText)
        .Field("startPanel", &CanvasScr::startPanel);
}

CF_REGISTER_COMPONENT(CanvasScr)

// A button binding that plays the open scene again: {"target": "Canvas/Panel/Button", "action":
// "Scene.Restart"}.
[[maybe_unused]] static const bool kRestartAction =
    ButtonActions::Register("Scene.Restart", [](Object* target, float) {
        if (target)
            target->GetWorld().Get<SceneManager>().ReloadScene();
    });

}  // namespace cf
