#include "game/crowd/InputManager.h"

namespace cf {

CF_REGISTER_COMPONENT(InputManager)

}  // namespace cf
