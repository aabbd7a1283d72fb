/*
 * Registers ExampleGOProgressBar as a component; its behaviour all comes from GOLineProgressBar.
 */
#include "kit/demo/ExampleGOProgressBar.h"

#include "platform/core/Registry.h"

namespace cf {

CF_REGISTER_COMPONENT(ExampleGOProgressBar)

}  // namespace cf
