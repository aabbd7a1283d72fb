/*
 * Each trigger callback finds the person's main body, takes its bounded height from HeightOf and
 * gives RbSetY a target of 15 divided by it. RbSetY changes only the vertical velocity, so
 * sideways motion is kept.
 */
#include "game/hazards/Blower.h"

#include <cmath>

#include "game/crowd/GuyScript.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace cf {

void Blower::OnTriggerStay(Collider& other) {
    auto* guy = other.GetObject().GetComponentInParent<GuyScript>();
    if (!guy || !guy->rb)
        return;
    RigidBody& rb = *guy->rb;
    RbSetY(rb, 15 / HeightOf(rb));
}

float Blower::HeightOf(const RigidBody& rb) {
    const float h = rb.GetObject().Position().y - GetObject().Position().y;
    if (std::fabs(h) >= kMinHeight)
        return h;
    // A height of exactly 0 counts as above, so the target stays between -1500 and 1500.
    const float bounded = h < 0 ? -kMinHeight : kMinHeight;
    if (!warnedLow) {
        warnedLow = true;
        Log::Warning("Blower on \"", GetObject().Name(), "\": a body at height ", h,
                     " is all but level with the fan; it is driven as at ", bounded);
    }
    return bounded;
}

void Blower::RbSetY(RigidBody& rb, float y) {
    World& world = GetWorld();
    const float dt = world.InPhysicsStep() ? world.FixedStep() : world.FrameTime();
    const Vec3 v = rb.Velocity();
    // From rest at height 5, a 0.02 s step gives (3 - 0) * 0.02 * 3 = 0.18 units per second.
    rb.SetVelocity({v.x, v.y + (y - v.y) * dt * speed, v.z});
    Log::Info("Velocity = ", y);
}

CF_REGISTER_COMPONENT(Blower)

}  // namespace cf
