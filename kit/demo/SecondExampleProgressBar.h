#pragma once
// The red bar of the two-bar demo, driven by ExampleController through its channels.
// An empty class of its own with itself as the type argument, so that it has its own channels.

#include "kit/widgets/SceneLineProgressBar.h"

namespace cf {

class SecondExampleProgressBar : public SceneLineProgressBar<SecondExampleProgressBar> {};

}  // namespace cf
