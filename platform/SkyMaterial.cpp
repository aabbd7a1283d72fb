/*
 * Overrides Clone so that a copy made through a Material pointer keeps its type and both gradient
 * colours.
 */
#include "platform/SkyMaterial.h"

namespace cf {

std::shared_ptr<Material> SkyMaterial::Clone() const {
    return std::make_shared<SkyMaterial>(*this);
}

void SkyMaterial::Describe(TypeBuilder<SkyMaterial>& t) {
    t.Field("topColor", &SkyMaterial::topColor).Field("bottomColor", &SkyMaterial::bottomColor);
}

CF_REGISTER_ASSET(SkyMaterial)

}  // namespace cf
