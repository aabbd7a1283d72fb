/*
 * Names the three panel references and two text references for binding by field name, and
 * registers the component that carries them.
 */
#include "game/crowd/CanvasScr.h"

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace cf {

void CanvasScr::Describe(TypeBuilder<CanvasScr>& t) {
    t.Field("loosePanel", &CanvasScr::loosePanel)
        .Field("winPanel", &CanvasScr::winPanel)
        .Field("bigScoreText", &CanvasScr::bigScoreText)
        .Field("bigMoneyText", &CanvasScr::bigMoneyText)
        .Field("startPanel", &CanvasScr::startPanel);
}

CF_REGISTER_COMPONENT(CanvasScr)

}  // namespace cf
