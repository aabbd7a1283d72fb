/*
 * Registers FirstExampleProgressBar as a component type and does nothing else.
 */
#include "kit/demo/FirstExampleProgressBar.h"

#include "platform/core/Registry.h"

namespace cf {

CF_REGISTER_COMPONENT(FirstExampleProgressBar)

}  // namespace cf
