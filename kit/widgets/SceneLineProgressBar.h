#pragma once
// A line progress bar addressed by its type (LineProgressBar.h has the algorithm, SceneBar.h the
// channels). A concrete bar derives from SceneLineProgressBar<X> with X the class itself, so that each
// concrete bar type has channels of its own:
//
//   class HealthBar : public SceneLineProgressBar<HealthBar> {};   // CF_REGISTER_COMPONENT(HealthBar)
//
//   HealthBar::InitializeProgress().Raise({0, 100, 100});   // every enabled HealthBar takes it
//   HealthBar::UpdateProgress().Raise({hp});
//   HealthBar::OnProgressFinished().Add(*this, &Hero::Die);  // the end, from any HealthBar
//
// Log lines: "Initialized HealthBar with Values (click for full details)" with the details, and
// "Finish was triggered in HealthBar with CurrentProgress() == 0" (a decreasing bar) or "... == 1".

#include "kit/widgets/LineProgressBar.h"
#include "kit/widgets/SceneBar.h"

namespace cf {

template <class T>
class SceneLineProgressBar : public SceneBar<LineProgressBar, T> {};

}  // namespace cf
