#pragma once
// A small ragdoll for hazard tests, nested like the person template: hips > spine > head and
// upper arm k > arm k (the arm held to its upper part by a fixed joint, so that the arm object
// carries only its link joint), hips > thigh > shin. Each bone has a body (no gravity), a small
// sphere collider and, but for the hips, a character joint to its parent bone.

#include <array>
#include <string>

#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/SphereCollider.h"
#include "platform/slicing/AsyncSliceable.h"
#include "support/CrowdScene.h"

namespace cf::test {

struct Ragdoll {
    GuyScript* guy = nullptr;
    Object* hips = nullptr;
    Object* spine = nullptr;
    Object* head = nullptr;
    std::array<Object*, 4> upper{};
    std::array<Object*, 4> arm{};
    Object* thigh = nullptr;
    Object* shin = nullptr;

    static Object& Bone(World& world, const std::string& name, Object* parent, Vec3 local) {
        Object& bone = world.CreateObject(name, parent);
        bone.SetLocalPosition(local);
        bone.AddComponentWith<RigidBody>([](RigidBody& b) { b.SetUseGravity(false); });
        bone.AddComponentWith<SphereCollider>([](SphereCollider& c) { c.radius = 0.05f; });
        if (parent && parent->GetComponent<RigidBody>())
            bone.AddComponentWith<CharacterJoint>(
                [&](CharacterJoint& j) { j.connectedBody = parent->GetComponent<RigidBody>(); });
        return bone;
    }

    // Built inactive and switched on whole, like a template copy. `sliceable` puts the sliceable
    // marker on the person's top object.
    static Ragdoll Make(CrowdScene& scene, const std::string& name, Vec3 position, bool sliceable = true) {
        World& world = scene.world;
        Ragdoll r;
        Object& top = world.CreateObject(name);
        top.SetActive(false);
        top.SetPosition(position);
        r.hips = &Bone(world, "Hips", &top, {});
        r.hips->SetTag("HipsCollider");
        r.hips->AddComponent<SphereCollider>().isTrigger = true;
        auto& push = r.hips->AddComponent<ConstantForce>();
        r.spine = &Bone(world, "mixamorig:Spine", r.hips, {0, 0.4f, 0});
        r.head = &Bone(world, "mixamorig:Head", r.spine, {0, 0.4f, 0});
        r.head->SetTag("Neccessary");
        const std::array<Vec3, 4> shoulders = CrowdScene::DefaultArms();
        for (int k = 0; k < 4; ++k) {
            r.upper[k] = &Bone(world, "UpperArm" + std::to_string(k), r.spine, shoulders[k] * 0.5f);
            Object& arm = world.CreateObject("Arm" + std::to_string(k), r.upper[k]);
            arm.SetLocalPosition(shoulders[k] * 0.5f);
            arm.AddComponentWith<RigidBody>([](RigidBody& b) { b.SetUseGravity(false); });
            arm.AddComponentWith<FixedJoint>(
                [&](FixedJoint& j) { j.connectedBody = r.upper[k]->GetComponent<RigidBody>(); });
            r.arm[k] = &arm;
        }
        r.thigh = &Bone(world, "ThighL", r.hips, {-0.1f, -0.4f, 0});
        r.shin = &Bone(world, "ShinL", r.thigh, {0, -0.4f, 0});
        if (sliceable)
            top.AddComponent<AsyncSliceable>();
        r.guy = &top.AddComponentWith<GuyScript>([&](GuyScript& g) {
            g.rb = r.hips->GetComponent<RigidBody>();
            g.force = &push;
            g.hips = r.hips;
            for (int k = 0; k < 4; ++k) {
                g.armsObjects[k] = r.arm[k];
                g.armsTransform[k] = &world.CreateObject("End", r.arm[k]);
                g.handsObjects[k] = &world.CreateObject("Hand", r.arm[k]);
            }
        });
        top.SetActive(true);
        return r;
    }
};

// A collision report as the blade sees it: `part`'s first collider touched it.
inline Collision Touch(Object& part) {
    Collision c;
    c.collider = part.GetComponent<Collider>();
    c.rigidBody = c.collider->AttachedRigidBody();
    c.contacts.push_back({part.Position(), {0, 1, 0}, 0});
    return c;
}

inline int JointsIn(const Object& part) {
    int n = 0;
    for (auto* joint : part.GetComponentsInChildren<CharacterJoint>()) n += joint->DestroyRequested() ? 0 : 1;
    return n;
}

}  // namespace cf::test
