/*
 * Registers the marker component, which has no fields to describe.
 */
#include "platform/physics/NoSelfCollision.h"

#include "platform/core/Registry.h"

namespace cf {

CF_REGISTER_COMPONENT(NoSelfCollision)

}  // namespace cf
