#pragma once
// A stage progress bar addressed by its type (StageProgressBar.h has the algorithm, SceneBar.h the
// channels, which are separate from the line bar's even for the same type):
//
//   class LevelStages : public SceneStageProgressBar<LevelStages> {};
//
//   LevelStages::InitializeProgress().Raise({0, 5, 0});     // five points, the first current
//   LevelStages::UpdateProgress().Raise({stage});
//   LevelStages::OnProgressFinished().Add(*this, &Level::Won);
//
// Log lines: "Initialized LevelStages with Values (click for full details)" with the details, and
// "Finish was triggered in LevelStages with CurrentProgress() <= 0" (a decreasing bar) or
// "... >= 1".

#include "kit/widgets/SceneBar.h"
#include "kit/widgets/StageProgressBar.h"

namespace cf {

template <class T>
class SceneStageProgressBar : public SceneBar<StageProgressBar, T> {};

}  // namespace cf
