#include "kit/demo/ExampleGOProgressBar.h"

namespace cf {

CF_REGISTER_COMPONENT(ExampleGOProgressBar)

}  // namespace cf
