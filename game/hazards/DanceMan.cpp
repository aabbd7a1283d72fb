/*
 * All the variety is drawn once in OnStart, and a missing material list, mesh or animator skips
 * only its own part.
 */
#include "game/hazards/DanceMan.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"

namespace cf {

void DanceMan::Describe(TypeBuilder<DanceMan>& t) {
    t.Field("mats", &DanceMan::mats).Field("mesh", &DanceMan::mesh);
}

void DanceMan::OnStart() {
    Object& self = GetObject();
    if (mats.empty()) {
        Log::Warning("DanceMan on \"", self.Name(), "\" has no materials to choose from; its look stays");
    } else {
        // The index relies on the integer Range leaving out its upper bound: three materials must
        // give 0 to 2.
        const auto& look = mats[Random::Range(0, static_cast<int>(mats.size()))];
        if (mesh)
            mesh->SetMaterial(look);
    }
    if (auto* animator = self.GetComponent<Animator>())
        animator->Play("Dance", -1, Random::Range(0.0f, 1.0f));
    // One factor for all axes keeps the proportions.
    self.SetLocalScale(self.LocalScale() * Random::Range(0.9f, 1.1f));
}

CF_REGISTER_COMPONENT(DanceMan)

}  // namespace cf
