#include "game/crowd/Referencer.h"

#include "platform/core/Registry.h"

namespace cf {

void Referencer::Describe(TypeBuilder<Referencer>& t) {
    t.Field("scoreText", &Referencer::scoreText).Field("coinsText", &Referencer::coinsText);
}

CF_REGISTER_COMPONENT(Referencer)

}  // namespace cf
