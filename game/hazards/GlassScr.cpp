/*
 * A hard enough hit by a chain member costs that member their place in the crowd and swaps the
 * pane for its broken pieces, pushed away from the member's body. `broken` is set before any of
 * this, so further contacts before the pane is gone do nothing.
 */
#include "game/hazards/GlassScr.h"

#include "game/crowd/Crowd.h"
#include "game/crowd/GuyScript.h"
#include "platform/core/Debris.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace cf {

void GlassScr::Describe(TypeBuilder<GlassScr>& t) {
    t.Field("force", &GlassScr::force, {-1e4, 1e4})
        .Field("power", &GlassScr::power, {-1e6, 1e6})
        .Field("breaked", &GlassScr::breaked)
        .Field("end", &GlassScr::end);
}

void GlassScr::OnCollisionEnter(const Collision& collision) {
    auto* guy = collision.GetObject().GetComponentInParent<GuyScript>();
    Crowd& crowd = Crowd::Get();
    if (broken || !guy || !crowd.IsInGroup(*guy))
        return;
    // The speed must exceed `force`; an equal one leaves the pane whole.
    if (!(Length(collision.relativeVelocity) > force))
        return;
    broken = true;
    const Vec3 center = guy->rb ? guy->rb->GetObject().Position() : guy->GetObject().Position();
    crowd.RemoveGuy(guy);
    Shatter(center);
    if (end)
        crowd.Check();
    Destroy(GetObject());
}

void GlassScr::Shatter(Vec3 center) {
    if (!breaked)
        return;
    // The pieces are activated before they are searched for and pushed, so that the search finds
    // them and the force acts on live bodies.
    breaked->SetActive(true);
    for (RigidBody* piece : breaked->GetComponentsInChildren<RigidBody>()) {
        piece->AddExplosionForce(power, center, 100, 0, ForceMode::Force);
        Debris::Keep(piece->GetObject());
    }
}

CF_REGISTER_COMPONENT(GlassScr)

}  // namespace cf
