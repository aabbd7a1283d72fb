#include "kit/demo/ExampleStageBar.h"

namespace cf {

CF_REGISTER_COMPONENT(ExampleStageBar)

}  // namespace cf
