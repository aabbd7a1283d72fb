/*
 * Registers a component that has no members or behaviour yet.
 */
#include "kit/panels/SpawnManager.h"

#include "platform/core/Registry.h"

namespace cf {

CF_REGISTER_COMPONENT(SpawnManager)

}  // namespace cf
