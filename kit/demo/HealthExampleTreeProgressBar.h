#pragma once
// A health bar type of its own, for scenes that show a tree's health; no demo drives it.
// An empty class of its own with itself as the type argument, so that it has its own channels.

#include "kit/widgets/SceneLineProgressBar.h"

namespace cf {

class HealthExampleTreeProgressBar : public SceneLineProgressBar<HealthExampleTreeProgressBar> {};

}  // namespace cf
