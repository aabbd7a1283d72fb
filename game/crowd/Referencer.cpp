/*
 * Exposes the counter texts and their backings to level templates and registers Referencer as a
 * component type.
 */
#include "game/crowd/Referencer.h"

#include "platform/core/Registry.h"

namespace cf {

void Referencer::Describe(TypeBuilder<Referencer>& t) {
    t.Field("scoreText", &Referencer::scoreText)
        .Field("coinsText", &Referencer::coinsText)
        .Field("backings", &Referencer::backings);
}

CF_REGISTER_COMPONENT(Referencer)

}  // namespace cf
