// The physics components as data: every authored field is read from a template file.

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/ConstantForce.h"
#include "platform/physics/CylinderCollider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsScene.h"

namespace cf::test {
namespace {

// Shares one way to load a fixture, and clears up after each test because the asset store is
// static and would otherwise carry loaded files into the next one.
class DataTest : public ::testing::Test {
protected:
    void TearDown() override { Assets::UnloadAll(); }

    // Points the asset root at the fixtures before loading, since the path is taken relative to
    // it, then puts a copy of the template into the scene's world. The load is checked with EXPECT
    // because ASSERT can't be used in a function that returns a value.
    static Object& Copy(PhysicsScene& scene, const char* root, const char* path) {
        Assets::SetRoot(root);
        Loaded<Template> loaded = Assets::LoadTemplate(path);
        EXPECT_TRUE(loaded) << loaded.error;
        return scene.world.Instantiate(*loaded.value.Get());
    }
};

TEST_F(DataTest, EveryFieldIsRead) {
    PhysicsScene scene;
    // Values are compared exactly, as they are read and not computed. A field left unread would
    // keep its default, so a value in the fixture proves something only where it differs from that
    // default.
    Object& rig = Copy(scene, CHAINFALL_TEST_DIR "/platform/physics/fixtures", "templates/Rig.json");
    auto* base = rig.Find("Base")->GetComponent<RigidBody>();
    EXPECT_EQ(base->Mass(), 2);
    EXPECT_EQ(base->Drag(), 0.5f);
    EXPECT_EQ(base->AngularDrag(), 0.2f);
    EXPECT_TRUE(base->IsKinematic());
    EXPECT_FALSE(base->UseGravity());
    // A list of names in the data has to come out as joined flags, here one position axis and all
    // of rotation.
    EXPECT_EQ(base->Constraints(), Freeze::PositionX | Freeze::Rotation);
    auto* box = rig.Find("Base")->GetComponent<BoxCollider>();
    EXPECT_EQ(box->size, (Vec3{1, 0.5f, 1}));
    EXPECT_EQ(box->center, (Vec3{0, 0.1f, 0}));
    // Stops the test if there is no material, because the lines below reach through it.
    ASSERT_TRUE(box->SharedMaterial());
    EXPECT_EQ(box->SharedMaterial()->dynamicFriction, 0.05f);
    EXPECT_EQ(box->SharedMaterial()->staticFriction, 0.1f);
    EXPECT_EQ(box->SharedMaterial()->bounciness, 0.3f);

    Object& arm = *rig.Find("Arm");
    EXPECT_EQ(arm.GetComponent<RigidBody>()->Constraints(), Freeze::PositionZ);
    auto* capsule = arm.GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->radius, 0.1f);
    EXPECT_EQ(capsule->height, 0.8f);
    EXPECT_EQ(capsule->direction, Axis::Z);
    EXPECT_TRUE(capsule->isTrigger);
    auto* joint = arm.GetComponent<CharacterJoint>();
    // Compares addresses: the joint has to point at the Base of this copy, found on another object
    // of the rig, and not at a body elsewhere.
    EXPECT_EQ(joint->connectedBody.Get(), base);
    EXPECT_EQ(joint->anchor, (Vec3{0, 0.5f, 0}));
    EXPECT_EQ(joint->axis, (Vec3{0, 1, 0}));
    EXPECT_EQ(joint->swingAxis, (Vec3{1, 0, 0}));
    // The four limits hold different numbers, so two limits read into each other's place would be
    // noticed. The twist range runs from -10 to 15.
    EXPECT_EQ(joint->lowTwistLimit.limit, -10);
    EXPECT_EQ(joint->lowTwistLimit.bounciness, 0.1f);
    EXPECT_EQ(joint->lowTwistLimit.contactDistance, 0.01f);
    EXPECT_EQ(joint->highTwistLimit.limit, 15);
    EXPECT_EQ(joint->swing1Limit.limit, 30);
    EXPECT_EQ(joint->swing2Limit.limit, 35);
    EXPECT_EQ(joint->twistLimitSpring.spring, 5);
    EXPECT_EQ(joint->twistLimitSpring.damper, 1);
    EXPECT_EQ(joint->swingLimitSpring.spring, 6);
    EXPECT_EQ(joint->swingLimitSpring.damper, 2);
    EXPECT_EQ(joint->breakForce, 1000);
    EXPECT_EQ(joint->breakTorque, 2000);
    EXPECT_TRUE(joint->enableCollision);
    auto* constant = arm.GetComponent<ConstantForce>();
    EXPECT_EQ(constant->force, (Vec3{1, 0, 0}));
    EXPECT_EQ(constant->relativeForce, (Vec3{0, 1, 0}));
    EXPECT_EQ(constant->torque, (Vec3{0, 0, 1}));
    EXPECT_EQ(constant->relativeTorque, (Vec3{1, 0, 0}));

    Object& peg = *rig.Find("Peg");
    EXPECT_EQ(peg.GetComponent<CylinderCollider>()->direction, Axis::X);
    EXPECT_EQ(peg.GetComponent<CylinderCollider>()->height, 4);
    EXPECT_EQ(peg.GetComponent<SphereCollider>()->radius, 0.2f);

    auto* weld = rig.Find("Weld")->GetComponent<FixedJoint>();
    // Read together with the connected anchor below, which is written out in the data instead of
    // being left to the joint.
    EXPECT_FALSE(weld->autoConfigureConnectedAnchor);
    EXPECT_EQ(weld->connectedAnchor, (Vec3{0, -1, 0}));
    EXPECT_EQ(weld->connectedBody.Get(), base);
}

TEST_F(DataTest, UnknownFreezeNameFailsTheLoad) {
    // Loads directly instead of through Copy, which expects the load to succeed.
    Assets::SetRoot(CHAINFALL_TEST_DIR "/platform/physics/fixtures");
    Loaded<Template> loaded = Assets::LoadTemplate("templates/BadFreeze.json");
    EXPECT_FALSE(loaded);
    // The message has to name the field, so whoever wrote the file can find the wrong entry. A
    // failed load with some other error doesn't pass.
    EXPECT_NE(loaded.error.find("constraints"), std::string::npos) << loaded.error;
}

}  // namespace
}  // namespace cf::test
