#include "platform/render/Material.h"

namespace cf {

void Material::Describe(TypeBuilder<Material>& t) {
    t.Field("color", &Material::color)
        .Field("topColor", &Material::topColor)
        .Field("bottomColor", &Material::bottomColor);
}

CF_REGISTER_ASSET(Material)

}  // namespace cf
