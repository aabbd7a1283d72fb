#pragma once
// A stage bar type of its own, for scenes that show a tree's growth; no demo drives it.
// An empty class of its own with itself as the type argument, so that it has its own channels.

#include "kit/widgets/SceneStageProgressBar.h"

namespace cf {

class StageExampleTreeProgressBar : public SceneStageProgressBar<StageExampleTreeProgressBar> {};

}  // namespace cf
