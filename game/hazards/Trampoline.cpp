/*
 * Answers a trigger entry with a short routine that plays the pad's animation and rewrites the
 * person's velocities.
 */
#include "game/hazards/Trampoline.h"

#include "game/crowd/GuyScript.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace cf {

void Trampoline::Describe(TypeBuilder<Trampoline>& t) {
    t.Field("force", &Trampoline::force, {-1000, 1000}).Field("anim", &Trampoline::anim);
}

void Trampoline::OnTriggerEnter(Collider& other) {
    if (auto* guy = other.GetObject().GetComponentInParent<GuyScript>())
        StartRoutine(Throw(guy));
}

Routine Trampoline::Throw(Ref<GuyScript> guy) {
    co_await WaitSeconds(0);
    if (anim)
        anim->Play("TrampolineAnim", -1, 0);
    // The person may have been destroyed during the wait, so the reference is tested only after
    // it; the animation plays regardless.
    if (!guy)
        co_return;
    for (RigidBody* body : guy->GetObject().GetComponentsInChildren<RigidBody>()) {
        const Vec3 v = body->Velocity();
        // With force 12, a body falling at (3, -8, 0) leaves at (3, 12, 0).
        body->SetVelocity({v.x, force, v.z});
    }
}

CF_REGISTER_COMPONENT(Trampoline)

}  // namespace cf
