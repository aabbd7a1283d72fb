/*
 * Hands its material to the renderer when enabled; without one the current sky is left alone.
 */
#include "platform/SceneSky.h"

#include "platform/render.h"

namespace cf {

void SceneSky::OnEnable() {
    if (material)
        GetWorld().Get<Renderer>().SetSky(material);
}

void SceneSky::Describe(TypeBuilder<SceneSky>& t) {
    t.Field("material", &SceneSky::material);
}

CF_REGISTER_COMPONENT(SceneSky)

}  // namespace cf
