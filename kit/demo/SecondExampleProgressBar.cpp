#include "kit/demo/SecondExampleProgressBar.h"

namespace cf {

CF_REGISTER_COMPONENT(SecondExampleProgressBar)

}  // namespace cf
