#include "kit/demo/FirstExampleProgressBar.h"

namespace cf {

CF_REGISTER_COMPONENT(FirstExampleProgressBar)

}  // namespace cf
