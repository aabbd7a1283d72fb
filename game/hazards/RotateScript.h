#pragma once
// Spins its object about its own up axis by -`rotationFactor` degrees every physics step. The rate
// belongs to the step, not to time: a shorter physics step turns it faster.

#include "platform/core/Component.h"

namespace cf {

class RotateScript : public Component {
public:
    static void Describe(TypeBuilder<RotateScript>& t);

protected:
    void OnPhysicsStep() override;

private:
    float rotationFactor = 0;  // degrees per physics step
};

}  // namespace cf
