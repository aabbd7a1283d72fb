/*
 * Turns elapsed frame time into a place on the segment between two objects. The start settles the
 * cycle length once; each frame then advances the clock and blends the end points by the triangle
 * value.
 */
#include "game/hazards/LineMove.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

void LineMove::Describe(TypeBuilder<LineMove>& type) {
    type.Field("p1", &LineMove::p1)
        .Field("p2", &LineMove::p2)
        .Field("speed", &LineMove::speed, {-1000, 1000});
}

void LineMove::OnStart() {
    if (!p1 || !p2) {
        Log::Warning("LineMove on \"", GetObject().Name(), "\" lacks an end point; it stays where it is");
        return;
    }
    if (speed == 0)
        return;
    const float length = Distance(p1->Position(), p2->Position());
    if (length == 0) {
        Log::Warning("LineMove on \"", GetObject().Name(),
                     "\" has both end points at one place; its cycle stays ", T, " s");
        return;
    }
    T = 2 * length / speed;
}

float LineMove::Func(float p) const {
    // With T = 4, p = 1 gives 0.5 on the way out and p = 3 gives 2 - 1.5 = 0.5 on the way back.
    return p < T / 2 ? 2 * p / T : 2 - 2 * p / T;
}

void LineMove::OnFrame() {
    if (!p1 || !p2)
        return;
    const float dt = GetWorld().FrameTime();
    // The overshoot is dropped rather than carried over, so each new cycle begins exactly at p1.
    if (t + dt > T)
        t = 0;
    else
        t += dt;
    const Vec3 a = p1->Position();
    GetObject().SetPosition(a + (p2->Position() - a) * Func(t));
}

CF_REGISTER_COMPONENT(LineMove)

}  // namespace cf
