/*
 * Registers the empty InputManager component so that scenes can carry it.
 */
#include "game/crowd/InputManager.h"

#include "platform/core/Registry.h"

namespace cf {

CF_REGISTER_COMPONENT(InputManager)

}  // namespace cf
