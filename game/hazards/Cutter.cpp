/*
 * A collision is taken from the hit part up to its person, and the steps run from the limb
 * outwards: joints inside the part, the part's own joint, its place in the hierarchy, then the
 * person's place in the crowd. Objects that belong to no person skip the cutting and are just
 * detached. The optional pause at the end switches the blade's own collider, which OnCreate turned
 * on.
 */
#include "game/hazards/Cutter.h"

#include "game/crowd/Crowd.h"
#include "game/crowd/GuyScript.h"
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/Debris.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/RigidBody.h"
#include "platform/slicing/AsyncSliceable.h"

namespace cf {

namespace {

constexpr float kPause = 0.1f;

bool Immune(const Object& part) {
    return part.CompareTag("Neccessary") || part.CompareTag("HipsCollider");
}

// These two parts are still detached from the hierarchy by OnCollisionEnter; only their joint is
// spared.
bool KeepsItsJoint(const Object& part) {
    return part.Name() == "mixamorig:Spine" || part.Name() == "mixamorig:Head";
}

bool IsLinkJoint(const GuyScript& person, const CharacterJoint* joint) {
    for (const auto& slot : person.armsJoints)
        if (slot.Get() == joint)
            return true;
    return false;
}

}  // namespace

void Cutter::Describe(TypeBuilder<Cutter>& t) {
    t.Field("delay", &Cutter::delay).Field("thorn", &Cutter::thorn);
}

void Cutter::OnCreate() {
    if (auto* own = GetComponent<Collider>())
        own->SetEnabled(true);
}

void Cutter::OnCollisionEnter(const Collision& collision) {
    Object& part = collision.GetObject();
    // The person is looked up before any detaching, because a part that has left the hierarchy no
    // longer has the person among its ancestors.
    GuyScript* person = part.GetComponentInParent<GuyScript>();
    if (person) {
        if (Immune(part))
            return;
        // The joints are cut before the sliceable test, so a person who fails that test has
        // already lost them.
        CutJoints(part, *person);
        if (!person->GetObject().GetComponent<AsyncSliceable>()) {
            Log::Info("LOOOOOOL + ", person->GetObject());
            return;
        }
        Audio::PlayAt("cut", part.Position());
        if (!KeepsItsJoint(part))
            TearOff(part, *collision.collider);
    }
    // For a part that TearOff has already detached this does nothing, as Detach returns when there
    // is no parent.
    Detach(part);
    if (person) {
        Crowd::Get().RemoveGuy(person);
        person->ArmsCheck();
    }
    if (delay)
        StartRoutine(DelayCor());
}

// Cuts the limb off at its far end: the last joint of its hierarchy and the joint it hangs from.
void Cutter::CutJoints(Object& part, GuyScript& person) {
    const std::vector<CharacterJoint*> joints = part.GetComponentsInChildren<CharacterJoint>();
    // A single joint is left alone here; if it is the part's own, TearOff deals with it.
    if (joints.size() <= 1)
        return;
    CharacterJoint& end = *joints.back();
    CharacterJoint* up = nullptr;
    // In a chain of upper arm, forearm and hand, the hand's joint is the end, its connected body
    // is the forearm, and so the forearm's joint goes too. An end joint with no connected body is
    // destroyed alone.
    if (RigidBody* body = end.connectedBody.Get())
        up = body->GetObject().GetComponent<CharacterJoint>();
    if (IsLinkJoint(person, &end))
        Log::Info("OOOOOOOOOOOOOOOOOOOOOOOO");
    if (up)
        Destroy(*up);
    Destroy(end);
}

void Cutter::TearOff(Object& part, Collider& hit) {
    if (auto* own = part.GetComponent<CharacterJoint>())
        Destroy(*own);
    Detach(part);
    auto* body = part.GetComponent<RigidBody>();
    if (!thorn || !body || part.GetComponent<ConstantForce>())
        return;
    // Freezing all axes holds the limb on the spike, and removing the collider that was hit stops
    // it from colliding there again.
    body->SetConstraints(Freeze::All);
    Destroy(hit);
}

void Cutter::Detach(Object& part) {
    if (!part.Parent())
        return;
    part.SetParent(nullptr);
    Debris::Keep(part);
}

Routine Cutter::DelayCor() {
    // A Ref is kept across the wait because the collider may be destroyed before the pause ends.
    Ref<Collider> own = GetComponent<Collider>();
    if (own)
        own->SetEnabled(false);
    co_await WaitSeconds(kPause);
    if (own)
        own->SetEnabled(true);
}

CF_REGISTER_COMPONENT(Cutter)

}  // namespace cf
