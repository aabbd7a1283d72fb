/*
 * Registers a component whose activation runs an empty subscription step.
 */
#include "kit/panels/PlayerManager.h"

#include "platform/core/Registry.h"

namespace cf {

CF_REGISTER_COMPONENT(PlayerManager)

}  // namespace cf
