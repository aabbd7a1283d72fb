/*
 * Turns contact between two people's hips into an attempt to link: the owning person is looked up
 * once at start, and each trigger entry is filtered before GuyScript::TryFix makes the final
 * decision.
 */
#include "game/crowd/ColScr.h"

#include "game/crowd/GuyScript.h"
#include "game/crowd/PeopleControlManager.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"

namespace cf {

void ColScr::Describe(TypeBuilder<ColScr>&) {}

void ColScr::OnStart() {
    guyScript = GetObject().GetComponentInParent<GuyScript>();
    Log::Info("Number is ", PeopleControlManager::ActiveCount(GetWorld()));
}

void ColScr::OnTriggerEnter(Collider& other) {
    Object& entering = other.GetObject();
    if (!entering.CompareTag("HipsCollider"))
        return;
    // GuyScript::Link sets isBusy, so a person who has joined starts no further link from here.
    if (!guyScript || guyScript->isBusy)
        return;
    auto* otherTrigger = entering.GetComponent<ColScr>();
    if (!otherTrigger || !otherTrigger->guyScript)
        return;
    guyScript->TryFix(*otherTrigger->guyScript);
}

CF_REGISTER_COMPONENT(ColScr)

}  // namespace cf
