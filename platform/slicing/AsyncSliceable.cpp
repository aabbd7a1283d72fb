/*
 * Registers the marker component; it has no data to set up.
 */
#include "platform/slicing/AsyncSliceable.h"

#include "platform/core/Registry.h"

namespace cf {

CF_REGISTER_COMPONENT(AsyncSliceable)

}  // namespace cf
