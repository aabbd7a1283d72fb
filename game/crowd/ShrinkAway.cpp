/*
 * The object's age grows by the frame time, and its scale is the start scale, read once in
 * OnStart, times the fraction of `seconds` left.
 */
#include "game/crowd/ShrinkAway.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

void ShrinkAway::Describe(TypeBuilder<ShrinkAway>& t) {
    t.Field("seconds", &ShrinkAway::seconds, {0, 1e4}).Field("rise", &ShrinkAway::rise, {-1e3, 1e3});
}

void ShrinkAway::OnStart() {
    startScale_ = GetObject().LocalScale();
}

void ShrinkAway::OnFrame() {
    float dt = GetWorld().FrameTime();
    age_ += dt;
    // Age 0.2 of 0.5 s leaves 0.6; the clamp ends at exactly 0, which the test below relies on.
    float left = seconds > 0 ? std::max(0.0f, 1 - age_ / seconds) : 0;
    Object& self = GetObject();
    self.SetLocalScale(startScale_ * left);
    self.SetPosition(self.Position() + rise * dt);
    if (left == 0)
        Destroy(self);
}

CF_REGISTER_COMPONENT(ShrinkAway)

}  // namespace cf
