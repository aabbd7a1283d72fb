/*
 * Keeps the component on the Renderer's draw list while it is enabled; each scene build then reads
 * its transform, mesh and material afresh.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace cf {

void MeshRenderer::OnEnable() {
    Renderer::Join(GetWorld().Get<Renderer>().meshes_, this);
}

void MeshRenderer::OnDisable() {
    Renderer::Leave(GetWorld().Get<Renderer>().meshes_, this);
}

// Scene building reads the asset and `mesh` directly and does not come through here.
std::shared_ptr<Mesh> MeshRenderer::BakedMesh() const {
    return meshAsset_ ? meshAsset_ : Mesh::FromPrimitive(mesh);
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Field("mesh", &MeshRenderer::mesh)
        .Field("meshAsset", &MeshRenderer::meshAsset_)
        .Field("material", &MeshRenderer::material_);
}

CF_REGISTER_COMPONENT(MeshRenderer)

}  // namespace cf
