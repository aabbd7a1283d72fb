#pragma once
// A glass piece that goes away on its own: 5 s after the component starts (for a piece of a
// shattered pane, when the pane breaks and activates it) it fades its own copy of the renderer's
// material, so that no other piece changes, from the start alpha A in 100 steps of 0.008 s (alpha
// (1 - i / 100) A for i = 0 ... 99, at most one step a frame), then destroys its object after the
// last step. A piece without a mesh renderer waits the same and goes without fading.

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace cf {

class GlassDisapear : public Component {
public:
    static void Describe(TypeBuilder<GlassDisapear>&) {}

protected:
    void OnStart() override { StartRoutine(Disapear()); }

private:
    static constexpr int kSteps = 100;
    static constexpr float kFadeTime = 0.8f;

    Routine Disapear();
};

}  // namespace cf
