/*
 * Registers ExampleGOLineProgressBar as a component; its behaviour all comes from
 * GOLineProgressBar.
 */
#include "kit/demo/ExampleGOLineProgressBar.h"

#include "platform/core/Registry.h"

namespace cf {

CF_REGISTER_COMPONENT(ExampleGOLineProgressBar)

}  // namespace cf
