#include "kit/panels/SpawnManager.h"

namespace cf {

CF_REGISTER_COMPONENT(SpawnManager)

}  // namespace cf
