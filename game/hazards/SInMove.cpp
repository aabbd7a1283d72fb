/*
 * Drives a sine swing from an accumulated frame clock around the x recorded at start.
 */
#include "game/hazards/SInMove.h"

#include <cmath>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

void SInMove::Describe(TypeBuilder<SInMove>& type) {
    type.Field("period", &SInMove::period, {0.001, 1e4}).Field("magnitude", &SInMove::magnitude, {-1e3, 1e3});
}

void SInMove::OnStart() {
    startX = GetObject().Position().x;
}

void SInMove::OnFrame() {
    Object& self = GetObject();
    t += GetWorld().FrameTime();
    // Restarting at 0 puts the object back at the centre. With period 2 and magnitude 10, t = 0.5
    // gives startX + 10.
    if (t > period)
        t = 0;
    self.SetPosition({startX + magnitude * std::sin(2 * kPi * t / period), self.Position().y, 0});
}

CF_REGISTER_COMPONENT(SInMove)

}  // namespace cf
