#include "kit/panels/GameParameters.h"

namespace cf {

CF_REGISTER_COMPONENT(GameParameters)

}  // namespace cf
