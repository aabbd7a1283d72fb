/*
 * Turns the touch of a group member into a win call or a bare flag, and ignores other colliders.
 */
#include "hazards/FinishZone.h"

#include "crowd/GuyScript.h"
#include "crowd/PeopleControlManager.h"

namespace cf {

void FinishZone::Describe(TypeBuilder<FinishZone>& t) {
    t.Field("real", &FinishZone::real);
}

void FinishZone::OnTriggerEnter(Collider& other) {
    auto* guy = other.GetObject().GetComponentInParent<GuyScript>();
    if (!guy || !PeopleControlManager::IsInGroup(*guy))
        return;
    if (real)
        PeopleControlManager::Win();
    else
        PeopleControlManager::win = true;
    // Removing the collider ends the triggers, so members arriving later do not set off the win
    // again.
    if (auto* own = GetObject().GetComponent<Collider>())
        Destroy(*own);
}

CF_REGISTER_COMPONENT(FinishZone)

}  // namespace cf
