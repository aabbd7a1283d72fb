/*
 * Registers Material as an asset and names its fields, with ranges for colours and numbers; only
 * patternSpeed may go below zero, and pattern, an enum, has no range.
 */
#include "platform/render/Material.h"

#include "platform/core/Registry.h"

namespace cf {

void Material::Describe(TypeBuilder<Material>& t) {
    t.Field("color", &Material::color, {0, 1})
        .Field("topColor", &Material::topColor, {0, 1})
        .Field("bottomColor", &Material::bottomColor, {0, 1})
        .Field("pattern", &Material::pattern)
        .Field("patternColor", &Material::patternColor, {0, 1})
        .Field("patternScale", &Material::patternScale, {1e-3, 1e3})
        .Field("patternSpeed", &Material::patternSpeed, {-1e3, 1e3});
}

CF_REGISTER_ASSET(Material)

}  // namespace cf
