/*
 * Registers a component that has no behaviour of its own yet.
 */
#include "kit/panels/GameParameters.h"

#include "platform/core/Registry.h"

namespace cf {

CF_REGISTER_COMPONENT(GameParameters)

}  // namespace cf
