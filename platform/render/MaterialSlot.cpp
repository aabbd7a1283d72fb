/*
 * Holds a material that may be shared until Own replaces it with a private copy, or a default one
 * if empty, kept until Set brings another.
 */
#include "platform/render/MaterialSlot.h"

#include "platform/core/Registry.h"

namespace cf {

const std::shared_ptr<Material>& MaterialSlot::Own() {
    if (!owned_) {
        material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
        owned_ = true;
    }
    return material_;
}

void MaterialSlot::Set(std::shared_ptr<Material> material) {
    // Setting the same pointer keeps owned_, so the next Own makes no second copy.
    if (material == material_)
        return;
    material_ = std::move(material);
    owned_ = false;
}

void FieldCodec<MaterialSlot>::Read(MaterialSlot& slot, const Json& json, LoadContext& ctx) {
    std::shared_ptr<Material> material;
    FieldCodec<std::shared_ptr<Material>>::Read(material, json, ctx);
    slot.Set(std::move(material));
}

}  // namespace cf
