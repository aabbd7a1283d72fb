#pragma once
// One ragdoll person. It starts free, drawn with the die look; when the hips of a chain member
// enter its linking trigger it links hands with that member (TryFix) and joins the chain that the
// crowd controller keeps.
//
// Arm slots: armsTransform, armsJoints, armsObjects, handsObjects and cans are parallel arrays;
// index k is one arm throughout. A hand link between arm a of person A and arm b of person B is a
// pair of character joints: one on A's arm object a connected to the body of B's arm object b
// (A.armsJoints[a]), and its mirror on B's arm object b connected to A's (B.armsJoints[b]). The
// mirror of a link joint is the character joint on the object of its connected body; the partner is
// the person that owns that object. Arm objects carry no other character joint.
//
// The person deals with the crowd only through its own controller (peopleControlManager): it asks
// it who is a member, joins it, and reads its score.

#include <array>
#include <memory>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"

namespace cf {

class PeopleControlManager;

class GuyScript : public Component {
public:
    static constexpr int kArms = 4;

    Ref<RigidBody> rb;  // the main body: pushed, weighed and listed by the crowd
    Ref<ConstantForce> force;
    std::array<Ref<Object>, kArms> armsTransform;  // arm ends
    std::array<Ref<CharacterJoint>, kArms> armsJoints;
    std::array<Ref<Object>, kArms> armsObjects;
    std::array<Ref<Object>, kArms> handsObjects;
    std::array<bool, kArms> cans{true, true, true, true};  // arm is free
    Ref<Object> hips;
    Ref<Collider> hipsObject;
    bool isBusy = false;  // joined: its own trigger starts no link
    Ref<PeopleControlManager> peopleControlManager;
    Template pickTemplate;  // link effect
    bool fat = false;
    bool steel = false;
    bool isDead = false;
    Ref<Animator> anim;
    Template explosion;
    std::shared_ptr<Material> startMat;
    std::shared_ptr<PhysicMaterial> iceMat;
    std::shared_ptr<Material> dieMat;
    int connections = 0;

    // Links this free person to the member `other` and makes it a member.
    void TryFix(GuyScript& other);
    void StartDraw();  // own look
    void DieAct();     // die look
    // Marks the person dead and breaks all its links, both halves.
    void Die();
    // Breaks all links, both halves, and frees the arms on both sides.
    void UnFix();
    // Divides the person from the chain when no arm holds a live link.
    void ArmsCheck();
    void Divide();
    // Drops link joints whose connected body is gone.
    void JointsUpdate();
    void Finish() {}

    static void Describe(TypeBuilder<GuyScript>& t);

protected:
    void OnCreate() override;
    void OnPhysicsStep() override;

private:
    // The crowd controller of this person's level: the one found by the name
    // "PeopleControlManager" at setup, looked up again only while there is none (a controller
    // created after the person).
    PeopleControlManager* Controller();
    PeopleControlManager* FindController();
    void StartStartDraw();
    void DrawWith(const std::shared_ptr<Material>& material);
    void CountLinks();
    void ChooseArms(const GuyScript& other, int& memberSlot, int& newcomerSlot) const;
    void DropArmJoints();
    void Link(GuyScript& other, int memberSlot, int newcomerSlot);
    CharacterJoint& AddLinkJoint(Object& arm, Object& partnerArm, bool setAxis);
    void EmptySlot(int slot);
    template <class BreakLink>
    void ForEachLink(BreakLink&& breakLink);
};

}  // namespace cf
