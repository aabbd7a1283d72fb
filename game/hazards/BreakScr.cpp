/*
 * A person's entry spends the trigger and starts a routine that, after a pause, removes the shell
 * and lets the pieces fall. The `triggered` flag is set before anything else, so a second collider
 * reported before the trigger is really gone starts no second routine.
 */
#include "game/hazards/BreakScr.h"

#include "game/crowd/GuyScript.h"
#include "platform/core/Debris.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace cf {

void BreakScr::Describe(TypeBuilder<BreakScr>& t) {
    t.Field("envelope", &BreakScr::envelope);
}

void BreakScr::OnTriggerEnter(Collider& other) {
    if (triggered || !other.GetObject().GetComponentInParent<GuyScript>())
        return;
    triggered = true;
    if (auto* own = GetObject().GetComponent<Collider>())
        Destroy(*own);
    StartRoutine(BreakMe());
}

Routine BreakScr::BreakMe() {
    co_await WaitSeconds(0.3);
    if (envelope)
        Destroy(*envelope);
    Object& self = GetObject();
    // The children are listed first because SetParent(nullptr) below takes them out of the object,
    // which would shift the indices and skip pieces.
    std::vector<Ref<Object>> children;
    for (std::size_t i = 0; i < self.ChildCount(); ++i) children.emplace_back(&self.Child(i));
    for (const Ref<Object>& child : children) {
        auto* body = child ? child->GetComponent<RigidBody>() : nullptr;
        if (!body)
            continue;
        // The piece turns dynamic before it gets its velocity, since a kinematic body is not
        // driven by one.
        body->SetKinematic(false);
        const float a = Random::Range(0.0f, 0.5f);
        const float b = Random::Range(0.0f, 0.5f);
        const float c = Random::Range(0.0f, 0.5f);
        body->SetVelocity({a, -b, c});
        child->SetParent(nullptr);
        Debris::Keep(*child);
    }
}

CF_REGISTER_COMPONENT(BreakScr)

}  // namespace cf
