#pragma once
// Spins its object at `rotSpeed` degrees per second, once per frame, by adding to one of its local
// Euler angles: y when `yRot` is set, z otherwise. The angles are read and written back each frame.

#include "platform/core/Component.h"

namespace cf {

class ConstRot : public Component {
public:
    float rotSpeed = 0;
    bool yRot = false;

    static void Describe(TypeBuilder<ConstRot>& t);

protected:
    void OnFrame() override;
};

}  // namespace cf
