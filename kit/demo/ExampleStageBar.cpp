/*
 * Registers ExampleStageBar as a component; its constructor sits in the header.
 */
#include "kit/demo/ExampleStageBar.h"

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace cf {

CF_REGISTER_COMPONENT(ExampleStageBar)

}  // namespace cf
