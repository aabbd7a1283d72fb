#include "kit/demo/HealthExampleTreeProgressBar.h"

namespace cf {

CF_REGISTER_COMPONENT(HealthExampleTreeProgressBar)

}  // namespace cf
