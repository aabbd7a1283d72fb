#pragma once
// Draws one built-in mesh (platform/Primitive.h) with the object's world transform and a material.
//
//   {"type": "MeshRenderer", "mesh": "Capsule", "material": "materials/Red.json"}
//
// Material access: SharedMaterial() is the material as assigned (the shared asset); GetMaterial()
// returns this renderer's own copy, made on the first call, so that changing it changes no other
// renderer; SetMaterial() assigns a material. Drawn while the component is active and enabled.

#include <memory>

#include "platform/core/World.h"
#include "platform/render/MaterialSlot.h"
#include "platform/render/Primitive.h"

namespace cf {

class MeshRenderer : public Component {
public:
    Primitive mesh = Primitive::Box;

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
};

}  // namespace cf
