/*
 * Registers HealthExampleTreeProgressBar as a component; SceneLineProgressBar supplies its
 * behaviour.
 */
#include "kit/demo/HealthExampleTreeProgressBar.h"

#include "platform/core/Registry.h"

namespace cf {

CF_REGISTER_COMPONENT(HealthExampleTreeProgressBar)

}  // namespace cf
