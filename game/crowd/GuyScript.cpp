/*
 * Runs one person: its looks, its sideways speed limit and its links to others. A link is a pair
 * of CharacterJoints, one on an arm of each person; each side records its own joint in armsJoints,
 * and cans marks the slots open for linking. TryFix decides whether a link may form and picks the
 * arms, then Link builds the pair. Die, UnFix and Divide take links apart through ForEachLink,
 * which reaches the far half through the joint's connected body.
 */
#include "game/crowd/GuyScript.h"

#include <algorithm>

#include "game/crowd/PeopleControlManager.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/render/SkinnedRenderer.h"

namespace cf {

namespace {

// The other half of a link: the mirror joint on the connected body's object and the person that
// owns that object. Either may be missing once the far side has been destroyed or detached.
struct FarEnd {
    RigidBody* body = nullptr;
    CharacterJoint* mirror = nullptr;
    GuyScript* partner = nullptr;
};

// A joint can still be listed after its destruction was requested. Skipping it keeps a joint
// dropped by DropArmJoints from being taken for the new one that Link adds to the same arm.
CharacterJoint* FirstLiveJoint(const Object& object) {
    for (CharacterJoint* joint : object.GetComponents<CharacterJoint>())
        if (!joint->DestroyRequested())
            return joint;
    return nullptr;
}

// Goes from the joint to the connected body, then takes the mirror from that body's object and the
// person from its parents. Without a connected body all three pointers stay null.
FarEnd FarEndOf(const CharacterJoint& joint) {
    FarEnd end;
    end.body = joint.connectedBody.Get();
    if (!end.body)
        return end;
    end.mirror = FirstLiveJoint(end.body->GetObject());
    end.partner = end.body->GetObject().GetComponentInParent<GuyScript>();
    return end;
}

// Empties and frees the partner's slot that holds `mirror`. Only a slot that really holds it is
// touched: a link whose far side is gone leaves the partner's other links alone.
void FreeSlotHolding(GuyScript& partner, const CharacterJoint* mirror) {
    for (int k = 0; k < GuyScript::kArms; ++k) {
        // The null test matters: an empty slot also reads as null and would otherwise match a
        // missing mirror.
        if (mirror && partner.armsJoints[k].Get() == mirror) {
            partner.armsJoints[k] = nullptr;
            partner.cans[k] = true;
            return;
        }
    }
}

}  // namespace

void GuyScript::Describe(TypeBuilder<GuyScript>& t) {
    t.Field("rb", &GuyScript::rb)
        .Field("force", &GuyScript::force)
        .Field("armsTransform", &GuyScript::armsTransform)
        .Field("armsObjects", &GuyScript::armsObjects)
        .Field("handsObjects", &GuyScript::handsObjects)
        .Field("hips", &GuyScript::hips)
        .Field("pickTemplate", &GuyScript::pickTemplate)
        .Field("fat", &GuyScript::fat)
        .Field("steel", &GuyScript::steel)
        .Field("explosion", &GuyScript::explosion)
        .Field("iceMat", &GuyScript::iceMat);
}

// ---- setup and looks ----

void GuyScript::OnCreate() {
    // Loaded before StartStartDraw, which may already draw with it through DieAct.
    dieMat = Resources::Load<Material>("DieMaterial");
    connections = 0;
    StartStartDraw();
    for (Collider* collider : GetObject().GetComponentsInChildren<Collider>()) collider->SetMaterial(iceMat);
    anim = GetObject().GetComponentInChildren<Animator>();
    if (anim)
        anim->SetEnabled(false);
    Log::Info(armsTransform.size());
    hipsObject = hips ? hips->GetComponent<Collider>() : nullptr;
    FindController();
}

PeopleControlManager* GuyScript::FindController() {
    Object* controller = GetWorld().Find("PeopleControlManager");
    peopleControlManager = controller ? controller->GetComponent<PeopleControlManager>() : nullptr;
    return peopleControlManager.Get();
}

// Searches the world again when the cached reference is empty, which covers a controller that did
// not exist yet when this person was created.
PeopleControlManager* GuyScript::Controller() {
    if (PeopleControlManager* found = peopleControlManager.Get())
        return found;
    return FindController();
}

// Remembers the first skinned child's material as the living look before DieAct can replace it. An
// object tagged Player starts with that look, any other with dieMat.
void GuyScript::StartStartDraw() {
    Object& self = GetObject();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        if (auto* renderer = self.Child(i).GetComponent<SkinnedRenderer>()) {
            startMat = renderer->GetMaterial();
            break;
        }
    }
    if (self.CompareTag("Player"))
        StartDraw();
    else
        DieAct();
}

void GuyScript::DrawWith(const std::shared_ptr<Material>& material) {
    Object& self = GetObject();
    for (std::size_t i = 0; i < self.ChildCount(); ++i)
        if (auto* renderer = self.Child(i).GetComponent<SkinnedRenderer>())
            renderer->SetMaterial(material);
}

void GuyScript::StartDraw() {
    if (startMat)
        DrawWith(startMat);
}

void GuyScript::DieAct() {
    DrawWith(dieMat);
}

// Sideways speed stays within 2 m/s; the chain is steered, not flung. A speed within the limit is
// left alone, so that a person lying still is not disturbed.
void GuyScript::OnPhysicsStep() {
    RigidBody* body = rb.Get();
    if (!body)
        return;
    Vec3 v = body->Velocity();
    // A sideways speed of 3.5 becomes 2 and -5 becomes -2, with y and z kept; 1.2 comes back
    // unchanged and nothing is written.
    const float x = std::clamp(v.x, -2.0f, 2.0f);
    if (x == v.x)
        return;
    v.x = x;
    body->SetVelocity(v);
}

// ---- linking ----

void GuyScript::TryFix(GuyScript& other) {
    PeopleControlManager* crowd = Controller();
    // This person is the newcomer and `other` the member: both must be alive, and only `other` may
    // be in the chain already. Two free people touching therefore do not link.
    if (other.isDead || isDead || !crowd || crowd->IsMember(*this) || !crowd->IsMember(other))
        return;
    connections = 0;
    other.CountLinks();
    // A member with two links is full. With none or one the attempt goes on.
    if (other.connections > 1)
        return;
    for (int k = 0; k < kArms; ++k) {
        // Rebuilt from the joints themselves, so an empty slot is offered even if its mark was out
        // of date.
        other.cans[k] = other.armsJoints[k].Get() == nullptr;
        cans[k] = true;
    }
    int memberSlot = 0;
    int newcomerSlot = 0;
    ChooseArms(other, memberSlot, newcomerSlot);
    // Has to come before Link, or it could destroy the joint just added to the chosen arm.
    DropArmJoints();
    Link(other, memberSlot, newcomerSlot);
}

void GuyScript::CountLinks() {
    connections = 0;
    for (const auto& slot : armsJoints)
        if (slot.Get())
            ++connections;
}

// The closest pair of a free member arm and any newcomer arm; of equal distances the first met
// (member slot outer, newcomer slot inner) wins.
void GuyScript::ChooseArms(const GuyScript& other, int& memberSlot, int& newcomerSlot) const {
    float best = 100000;
    for (int i = 0; i < kArms; ++i) {
        if (!other.cans[i] || !other.armsTransform[i])
            continue;
        for (int j = 0; j < kArms; ++j) {
            if (!armsTransform[j])
                continue;
            float d = Distance(other.armsTransform[i]->Position(), armsTransform[j]->Position());
            // With distances met in the order 0.9, 0.4, 0.4, the second pair is kept, since the
            // third is not strictly smaller.
            if (d < best) {
                best = d;
                memberSlot = i;
                newcomerSlot = j;
            }
        }
    }
}

// Arm objects carry only link joints: a joint the template left on an arm goes before linking.
void GuyScript::DropArmJoints() {
    for (const auto& arm : armsObjects)
        if (arm)
            if (auto* joint = arm->GetComponent<CharacterJoint>())
                Destroy(*joint);
}

void GuyScript::Link(GuyScript& other, int i, int j) {
    Object* myEnd = armsTransform[j].Get();
    Object* theirEnd = other.armsTransform[i].Get();
    Object* myArm = armsObjects[j].Get();
    Object* theirArm = other.armsObjects[i].Get();
    // Tested before Link changes anything, so an incomplete template leaves the marks, counts and
    // recorded joints of both people as they were on entry.
    if (!myEnd || !theirEnd || !myArm || !theirArm) {
        Log::Error("GuyScript: \"", GetObject().Name(),
                   "\" cannot link: an arm slot of the template is empty");
        return;
    }
    // Computed once, before either hand moves, so both go to the same point: ends at x = 1 and x =
    // 2 meet at 1.5.
    const Vec3 midpoint = (myEnd->Position() + theirEnd->Position()) * 0.5f;
    other.cans[i] = false;
    cans[j] = false;
    isBusy = true;
    if (PeopleControlManager* crowd = Controller())
        crowd->AddGuy(this);
    connections = 1;
    // TryFix has just recounted the member and let it pass with at most one link, so this brings
    // it to two at most.
    other.connections += 1;
    if (handsObjects[j])
        handsObjects[j]->SetPosition(midpoint);
    if (other.handsObjects[i])
        other.handsObjects[i]->SetPosition(midpoint);
    if (pickTemplate)
        GetWorld().Instantiate(*pickTemplate.Get(), myEnd->Position(), Quat::Identity(), myEnd);
    // Each joint connects to the body of the other arm, which is what lets FarEndOf find the
    // mirror from either side. Only the newcomer's joint has its axis set.
    CharacterJoint& mine = AddLinkJoint(*myArm, *theirArm, true);
    CharacterJoint& theirs = AddLinkJoint(*theirArm, *myArm, false);
    armsJoints[j] = &mine;
    other.armsJoints[i] = &theirs;
}

// A link holds the hands with zero-degree limits softened by springs, and never breaks under load.
CharacterJoint& GuyScript::AddLinkJoint(Object& arm, Object& partnerArm, bool setAxis) {
    RigidBody* partnerBody = partnerArm.GetComponent<RigidBody>();
    return arm.AddComponentWith<CharacterJoint>([&](CharacterJoint& joint) {
        joint.connectedBody = partnerBody;
        if (setAxis)
            joint.axis = {0, 0, 1};
        joint.lowTwistLimit = joint.highTwistLimit = joint.swing1Limit = joint.swing2Limit = SoftJointLimit{};
        joint.twistLimitSpring = joint.swingLimitSpring = SoftJointLimitSpring{10, 0};
    });
}

// ---- breaking links ----

void GuyScript::EmptySlot(int slot) {
    if (CharacterJoint* joint = armsJoints[slot].Get())
        Destroy(*joint);
    // Emptied at once so that later slot tests no longer count the link. The mark in cans is not
    // touched; UnFix, which wants the slot open again, sets it itself.
    armsJoints[slot] = nullptr;
}

// Calls `breakLink(slot, farEnd)` for every slot that holds a link joint.
template <class BreakLink>
void GuyScript::ForEachLink(BreakLink&& breakLink) {
    // The far end is resolved before the callback runs, while the joint is still in place, so the
    // callback may empty the slot straight away.
    for (int k = 0; k < kArms; ++k)
        if (CharacterJoint* joint = armsJoints[k].Get())
            breakLink(k, FarEndOf(*joint));
}

void GuyScript::Die() {
    isDead = true;
    ForEachLink([&](int k, const FarEnd& end) {
        // The partner's slot is opened together with the loss of its joint, so a surviving partner
        // can take a new link there. If either is missing, only this person's own half is removed.
        if (end.mirror && end.partner) {
            FreeSlotHolding(*end.partner, end.mirror);
            Destroy(*end.mirror);
        }
        EmptySlot(k);
    });
}

// Releases the person without killing it and keeps the books of both sides: a person with two
// links ends with a count lower by two, and each partner's count drops by one.
void GuyScript::UnFix() {
    ForEachLink([&](int k, const FarEnd& end) {
        cans[k] = true;
        EmptySlot(k);
        --connections;
        if (end.mirror)
            Destroy(*end.mirror);
        // A mirror is destroyed even when no person owns it; only the bookkeeping below needs a
        // partner.
        if (!end.partner)
            return;
        FreeSlotHolding(*end.partner, end.mirror);
        --end.partner->connections;
    });
}

// One remaining link is enough to leave the person alone. When all slots are empty, Divide has no
// links to cut and only its score test has an effect.
void GuyScript::ArmsCheck() {
    bool linked =
        std::any_of(armsJoints.begin(), armsJoints.end(), [](const auto& slot) { return slot.Get(); });
    if (!linked)
        Divide();
}

void GuyScript::Divide() {
    PeopleControlManager* crowd = Controller();
    // At a score of 1, or without a controller, the person stays alive; from 2 upwards it dies.
    if (crowd && crowd->Score() >= 2)
        isDead = true;
    // Counts and marks are not updated here. TryFix recounts the member's links and rebuilds the
    // marks before the next link forms.
    ForEachLink([&](int k, const FarEnd& end) {
        EmptySlot(k);
        if (end.mirror)
            Destroy(*end.mirror);
    });
}

void GuyScript::JointsUpdate() {
    for (int k = 0; k < kArms; ++k) {
        CharacterJoint* joint = armsJoints[k].Get();
        if (!joint)
            continue;
        RigidBody* body = joint->connectedBody.Get();
        Log::Info(body ? body->GetObject().Name() : std::string());
        // A joint that still has its body is kept. One whose far side is gone is emptied below, so
        // a following ArmsCheck no longer takes it for a link.
        if (body)
            continue;
        Log::Info("AAAAAAAAAAAAAAAAAAA");
        EmptySlot(k);
    }
}

CF_REGISTER_COMPONENT(GuyScript)

}  // namespace cf
