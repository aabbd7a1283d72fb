#include "flow/GameConstants.h"

namespace cf {

CF_REGISTER_COMPONENT(GameConstants)

}  // namespace cf
