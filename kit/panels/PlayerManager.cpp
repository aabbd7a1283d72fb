#include "kit/panels/PlayerManager.h"

namespace cf {

CF_REGISTER_COMPONENT(PlayerManager)

}  // namespace cf
