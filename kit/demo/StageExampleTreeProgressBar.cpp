#include "kit/demo/StageExampleTreeProgressBar.h"

namespace cf {

CF_REGISTER_COMPONENT(StageExampleTreeProgressBar)

}  // namespace cf
