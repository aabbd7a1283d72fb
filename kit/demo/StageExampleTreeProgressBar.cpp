/*
 * Registers StageExampleTreeProgressBar as a component; SceneStageProgressBar supplies its
 * behaviour.
 */
#include "kit/demo/StageExampleTreeProgressBar.h"

#include "platform/core/Object.h"
#include "platform/core/Registry.h"

namespace cf {

CF_REGISTER_COMPONENT(StageExampleTreeProgressBar)

}  // namespace cf
