/*
 * Sorts a body part's collisions by the tag of the object hit: a saw leads to an effect and the
 * person's removal, a splashable surface to a splash and a change of the crowd's camera chase.
 * Both paths share one contact point, worked out before the tag is looked at.
 */
#include "game/hazards/SawKill.h"

#include "game/crowd/Crowd.h"
#include "game/crowd/GuyScript.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/physics/Collider.h"

namespace cf {

namespace {

// The first contact point; a report without points (a collider destroyed meanwhile) falls back to
// the part itself.
Vec3 FirstContact(const Collision& collision, const Object& part) {
    return collision.contacts.empty() ? part.Position() : collision.contacts.front().point;
}

}  // namespace

void SawKill::OnCollisionEnter(const Collision& collision) {
    const Object& other = collision.GetObject();
    const Vec3 point = FirstContact(collision, GetObject());
    if (other.CompareTag("Saw"))
        Saw(point);
    else if (other.CompareTag("Splashable"))
        Splash(GetWorld(), point);
}

void SawKill::Saw(Vec3 point) {
    // The effect comes before the search for a person, so a part that belongs to nobody still
    // leaves one; a crowd without an effect still loses the person.
    if (const Template& effect = Crowd::Get().HitEffect())
        GetWorld().Instantiate(*effect.Get(), point, Quat::Identity());
    Object& part = GetObject();
    GuyScript* person = part.GetComponentInParent<GuyScript>();
    if (!person)
        return;
    Crowd::Get().RemoveGuy(person);
    if (!part.CompareTag("Neccessary") && !part.CompareTag("HipsCollider"))
        Log::Info("AAAAAAAAAA");
}

void SawKill::Splash(World& world, Vec3 point) {
    Log::Info("SPLASH!!!");
    // A missing resource skips only the copy; camChase is cleared either way.
    if (Template splash = Resources::LoadTemplate("Splash"))
        world.Instantiate(*splash.Get(), point, Quat::Identity());
    Crowd::Get().ClearCamChase();
}

CF_REGISTER_COMPONENT(SawKill)

}  // namespace cf
