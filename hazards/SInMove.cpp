/*
 * Swings an object along x in a sine wave around the place where it started.
 */
#include "hazards/SInMove.h"

#include <cmath>

#include "platform/core/Log.h"

namespace cf {

void SInMove::Describe(TypeBuilder<SInMove>& type) {
    type.Field("period", &SInMove::period, {0, 1e4}).Field("magnitude", &SInMove::magnitude, {-1e3, 1e3});
}

void SInMove::OnStart() {
    startX = GetObject().Position().x;
    // Guards the division by the period in OnFrame.
    swings = period > 0 && std::isfinite(period);
    if (!swings)
        Log::Warning("SInMove on \"", GetObject().Name(), "\" has period ", period,
                     ", which is not a positive number of seconds; the object stays at its centre");
}

void SInMove::OnFrame() {
    Object& self = GetObject();
    float x = startX;
    if (swings) {
        t += GetWorld().FrameTime();
        if (t > period)
            t = 0;
        // With period 4 and magnitude 2, the offset is 2 at t = 1, 0 at t = 2 and -2 at t = 3.
        x += magnitude * std::sin(2 * kPi * t / period);
    }
    // Height is kept as it is now, but z is set to 0 every frame.
    self.SetPosition({x, self.Position().y, 0});
}

CF_REGISTER_COMPONENT(SInMove)

}  // namespace cf
