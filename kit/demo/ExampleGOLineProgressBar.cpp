#include "kit/demo/ExampleGOLineProgressBar.h"

namespace cf {

CF_REGISTER_COMPONENT(ExampleGOLineProgressBar)

}  // namespace cf
