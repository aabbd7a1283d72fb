/*
 * The turn is scaled by the frame time, so the rate does not depend on the frame rate: 90 degrees
 * per second over 0.02 s adds 1.8, and negative speeds turn backwards.
 */
#include "game/hazards/ConstRot.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

void ConstRot::Describe(TypeBuilder<ConstRot>& t) {
    t.Field("rotSpeed", &ConstRot::rotSpeed, {-3600, 3600}).Field("yRot", &ConstRot::yRot);
}

void ConstRot::OnFrame() {
    Object& self = GetObject();
    Vec3 angles = self.LocalEulerAngles();
    const float turn = rotSpeed * GetWorld().FrameTime();
    if (yRot)
        angles.y += turn;
    else
        angles.z += turn;
    self.SetLocalEulerAngles(angles);
}

CF_REGISTER_COMPONENT(ConstRot)

}  // namespace cf
