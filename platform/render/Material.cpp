#include "platform/render/Material.h"

#include "platform/core/Registry.h"

namespace cf {

void Material::Describe(TypeBuilder<Material>& t) {
    t.Field("color", &Material::color, {0, 1})
        .Field("topColor", &Material::topColor, {0, 1})
        .Field("bottomColor", &Material::bottomColor, {0, 1});
}

CF_REGISTER_ASSET(Material)

}  // namespace cf
