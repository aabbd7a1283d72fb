/*
 * A single routine waits, fades and destroys the object, with the renderer checked again at each
 * step because it may go meanwhile.
 */
#include "game/hazards/GlassDisapear.h"

#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/render/MeshRenderer.h"

namespace cf {

Routine GlassDisapear::Disapear() {
    co_await WaitSeconds(5);
    Ref<MeshRenderer> renderer = GetObject().GetComponent<MeshRenderer>();
    std::shared_ptr<Material> material = renderer ? renderer->GetMaterial() : nullptr;
    const Color start = material ? material->color : Color::White();
    for (int i = 0; i < kSteps; ++i) {
        if (material && renderer) {
            // Each alpha comes from the start colour, so steps do not compound: i = 50 gives half,
            // i = 99 one hundredth.
            material->color = {start.r, start.g, start.b, (1 - static_cast<float>(i) / kSteps) * start.a};
            renderer->SetMaterial(material);
        }
        co_await WaitSeconds(kFadeTime / kSteps);
    }
    Destroy(GetObject());
}

CF_REGISTER_COMPONENT(GlassDisapear)

}  // namespace cf
