#pragma once
// Swings its object's yaw by 25 sin(g) degrees about the world up axis once per frame, g being the
// game time in seconds: the world rotation is replaced, and the swing's period is 2 pi seconds.

#include "platform/core/Component.h"

namespace cf {

class SimpleRot : public Component {
public:
    static void Describe(TypeBuilder<SimpleRot>&) {}

protected:
    void OnFrame() override;
};

}  // namespace cf
