/*
 * Registers this field-less marker component under its type name.
 */
#include "platform/physics/NoSelfCollision.h"

namespace cf {

CF_REGISTER_COMPONENT(NoSelfCollision)

}  // namespace cf
