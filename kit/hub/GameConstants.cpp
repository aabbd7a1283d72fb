#include "kit/hub/GameConstants.h"

namespace cf {

CF_REGISTER_COMPONENT(GameConstants)

}  // namespace cf
