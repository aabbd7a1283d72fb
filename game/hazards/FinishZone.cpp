/*
 * Entries by people outside the chain leave the zone untouched and armed. A member's entry reports
 * to the crowd first, then spends the collider and shows the effect. Members entering in the same
 * step each report to the crowd, while `celebrated_` holds the effect to one.
 */
#include "game/hazards/FinishZone.h"

#include "game/crowd/Crowd.h"
#include "game/crowd/GuyScript.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

void FinishZone::Describe(TypeBuilder<FinishZone>& t) {
    t.Field("real", &FinishZone::real).Field("effect", &FinishZone::effect);
}

void FinishZone::OnTriggerEnter(Collider& other) {
    auto* guy = other.GetObject().GetComponentInParent<GuyScript>();
    Crowd& crowd = Crowd::Get();
    if (!guy || !crowd.IsInGroup(*guy))
        return;
    if (real)
        crowd.Win();
    else
        crowd.RaiseWinFlag();
    Object& self = GetObject();
    if (auto* own = self.GetComponent<Collider>())
        Destroy(*own);
    if (effect && !celebrated_)
        GetWorld().Instantiate(*effect.Get(), self.Position(), Quat::Identity());
    celebrated_ = true;
}

CF_REGISTER_COMPONENT(FinishZone)

}  // namespace cf
