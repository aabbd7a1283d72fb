#pragma once
// Draws a mesh with the object's world transform and a material: a built-in one (platform/geometry/Primitive.h)
// or a Mesh asset, which takes the place of the built-in one when set. Renderers that share a Mesh
// asset (or a built-in mesh) are drawn together, one instanced draw call per mesh.
//
//   {"type": "MeshRenderer", "mesh": "Capsule", "material": "materials/Red.json"}
//   {"type": "MeshRenderer", "meshAsset": "meshes/Wedge.json", "material": "materials/Red.json"}
//
// Material access: SharedMaterial() is the material as assigned (the shared asset); GetMaterial()
// returns this renderer's own copy, made on the first call, so that changing it changes no other
// renderer; SetMaterial() assigns a material. Drawn while the component is active and enabled.

#include <memory>

#include "platform/core/Component.h"
#include "platform/geometry/Mesh.h"
#include "platform/geometry/Primitive.h"
#include "platform/render/MaterialSlot.h"

namespace cf {

class MeshRenderer : public Component {
public:
    Primitive mesh = Primitive::Box;

    // The Mesh asset drawn in place of `mesh`; null draws `mesh`. Shared: changing the asset changes
    // every renderer that draws it.
    const std::shared_ptr<Mesh>& SharedMesh() const { return meshAsset_; }
    void SetMesh(std::shared_ptr<Mesh> asset) { meshAsset_ = std::move(asset); }
    // The geometry drawn, as a Mesh: the asset, or a new Mesh of the built-in mesh.
    std::shared_ptr<Mesh> BakedMesh() const;

    const std::shared_ptr<Material>& SharedMaterial() const { return material_.Shared(); }
    const std::shared_ptr<Material>& GetMaterial() { return material_.Own(); }
    void SetMaterial(std::shared_ptr<Material> material) { material_.Set(std::move(material)); }

    static void Describe(TypeBuilder<MeshRenderer>& t);

protected:
    // Joins and leaves the renderer's draw list.
    void OnEnable() override;
    void OnDisable() override;

private:
    MaterialSlot material_;
    std::shared_ptr<Mesh> meshAsset_;
};

}  // namespace cf
