/*
 * Registers the bone-drawing component and its data fields, and keeps a bare pointer to it in the
 * Renderer's skinned_ list from enable to disable.
 */
#include "platform/render/SkinnedRenderer.h"

#include "platform/core/RecordCodec.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace cf {

void BonePart::Describe(TypeBuilder<BonePart>& t) {
    t.Field("bone", &BonePart::bone)
        .Field("shape", &BonePart::shape)
        .Field("center", &BonePart::center, {-1e3, 1e3})
        .Field("direction", &BonePart::direction)
        .Field("radius", &BonePart::radius, {0, 1e3})
        .Field("height", &BonePart::height, {0, 1e3})
        .Field("size", &BonePart::size, {0, 1e3})
        .Field("to", &BonePart::to)
        .Field("bendBeyond", &BonePart::bendBeyond, {0, 1e3});
}

void SkinnedRenderer::OnEnable() {
    Renderer::Join(GetWorld().Get<Renderer>().skinned_, this);
}

// The list does not own its entries, so this must run before the component is destroyed. Leave
// does nothing if the pointer is not listed.
void SkinnedRenderer::OnDisable() {
    Renderer::Leave(GetWorld().Get<Renderer>().skinned_, this);
}

// tint is not a field here, so it is set from code.
void SkinnedRenderer::Describe(TypeBuilder<SkinnedRenderer>& t) {
    t.Field("material", &SkinnedRenderer::material_).Field("bones", &SkinnedRenderer::bones);
}

CF_REGISTER_COMPONENT(SkinnedRenderer)

template struct RecordCodec<BonePart>;

}  // namespace cf
