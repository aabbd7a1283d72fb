#pragma once
// The directly driven bar of the line demo, held by ExampleGOController.
// An empty class of its own.

#include "kit/widgets/GOLineProgressBar.h"

namespace cf {

class ExampleGOProgressBar : public GOLineProgressBar {};

}  // namespace cf
