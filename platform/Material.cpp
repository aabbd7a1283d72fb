/*
 * Clones through the copy constructor; a derived type must override Clone to keep its own fields.
 */
#include "platform/Material.h"

namespace cf {

std::shared_ptr<Material> Material::Clone() const {
    return std::make_shared<Material>(*this);
}

void Material::Describe(TypeBuilder<Material>& t) {
    t.Field("color", &Material::color);
}

CF_REGISTER_ASSET(Material)

}  // namespace cf
