/*
 * Registers the marker component; its Describe is empty, so it declares no fields.
 */
#include "platform/slicing/AsyncSliceable.h"

namespace cf {

CF_REGISTER_COMPONENT(AsyncSliceable)

}  // namespace cf
