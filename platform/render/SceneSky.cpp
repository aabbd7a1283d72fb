/*
 * Hands the material to the Renderer only at the moment of enabling, so assigning another one
 * later waits for the next enable.
 */
#include "platform/render/SceneSky.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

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
