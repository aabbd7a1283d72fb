#pragma once
// The walker of the sandbox scene: it wanders at random on the ground and, while the pointer is
// pressed, walks toward the point of the ground under the pointer's column. It lets a headless run
// show the effect of the seed and of scripted input; its reporter adds a line to the run's summary.

#include "platform/core/Component.h"

namespace cf {

class SandboxWalker : public Component {
public:
    float wander = 1;     // metres per second of random drift along X and Z
    float speed = 2;      // metres per second toward the pointer
    float turnRate = 90;  // degrees per second about Y
    float halfWidth = 2;  // the pointer's screen width maps to X from -halfWidth to +halfWidth

    static void Describe(TypeBuilder<SandboxWalker>& t);

protected:
    // Takes a random start offset along X.
    void OnStart() override;
    // Drifts, and follows the pointer while it is pressed.
    void OnPhysicsStep() override;
    // Turns about Y.
    void OnFrame() override;
};

}  // namespace cf
