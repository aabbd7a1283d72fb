/*
 * Registers GameConstants, which carries a shared key and no behaviour.
 */
#include "kit/hub/GameConstants.h"

#include "platform/core/Registry.h"

namespace cf {

CF_REGISTER_COMPONENT(GameConstants)

}  // namespace cf
