#pragma once
// The stage bar of the stage demo, driven by StageController; a completed point plays the
// animator state "StageComplete".
// A class of its own with itself as the type argument, so that it has its own channels.

#include "platform/anim/Animator.h"
#include "kit/widgets/SceneStageProgressBar.h"

namespace cf {

class ExampleStageBar : public SceneStageProgressBar<ExampleStageBar> {
public:
    ExampleStageBar() { AnimationHash = Animator::StringToHash("StageComplete"); }
};

}  // namespace cf
