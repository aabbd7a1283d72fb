/*
 * Registers SecondExampleProgressBar as a component; SceneLineProgressBar supplies its behaviour.
 */
#include "kit/demo/SecondExampleProgressBar.h"

#include "platform/core/Registry.h"

namespace cf {

CF_REGISTER_COMPONENT(SecondExampleProgressBar)

}  // namespace cf
