#pragma once
// A directly driven bar type of its own; no demo drives it.
// An empty class of its own.

#include "kit/widgets/GOLineProgressBar.h"

namespace cf {

class ExampleGOLineProgressBar : public GOLineProgressBar {};

}  // namespace cf
