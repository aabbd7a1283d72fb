// The game's person template as a ragdoll: its bones are joined to their parents and hold together.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/data/Assets.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsScene.h"
#include "support/TempFolder.h"

namespace cf::test {
namespace {

// Checks the person template from the game's own assets: dropped on a floor, its bones must stay
// joined and come to rest, and 150 people must fit in one template file. SetUp points the asset
// root at the project's assets before anything is loaded. TearDown unloads everything, so no
// loaded template carries over into the next test.
class PersonTemplateTest : public ::testing::Test {
protected:
    void SetUp() override { Assets::SetRoot(CHAINFALL_SOURCE_DIR "/assets"); }
    void TearDown() override { Assets::UnloadAll(); }
};

// Dropped onto a floor, the bones stay joined and come to rest lying down.
TEST_F(PersonTemplateTest, HoldsTogether) {
    PhysicsScene scene;
    scene.Floor();
    Loaded<Template> loaded = Assets::LoadTemplate("templates/Person.json");
    ASSERT_TRUE(loaded) << loaded.error;
    Object& person = scene.world.Instantiate(*loaded.value.Get());
    person.SetPosition({0, 2, 0});
    person.SetEulerAngles({80, 0, 0});  // falls onto its front
    std::vector<Joint*> joints;
    for (CharacterJoint* j : person.GetComponentsInChildren<CharacterJoint>()) {
        EXPECT_EQ(&j->connectedBody->GetObject(), j->GetObject().Parent())
            << j->GetObject().Name() << " is held to its parent bone";
        joints.push_back(j);
    }
    ASSERT_EQ(joints.size(), 10u);
    for (FixedJoint* j : person.GetComponentsInChildren<FixedJoint>()) joints.push_back(j);
    ASSERT_EQ(joints.size(), 14u) << "and four arms fixed to their upper parts";
    const std::vector<RigidBody*> bodies = person.GetComponentsInChildren<RigidBody>();
    // Ten character joints and four fixed ones make 14, one fewer than the 15 bodies, which is the
    // number needed to hold them together as a single tree.
    ASSERT_EQ(bodies.size(), 15u);
    float worst = 0;
    // The gap is the distance in world space between a joint's two anchor points. It is measured
    // after each step and the largest is kept, so a joint that springs apart on impact and closes
    // again still fails the test.
    for (int i = 0; i < 150; ++i) {
        scene.Steps(1);
        for (Joint* j : joints)
            worst =
                std::max(worst, Distance(j->GetObject().TransformPoint(j->anchor),
                                         j->connectedBody->GetObject().TransformPoint(j->connectedAnchor)));
    }
    EXPECT_LT(worst, 0.02f);
    for (RigidBody* body : bodies) {
        // Slightly below zero is allowed, since a resting body may sink a little into the floor.
        EXPECT_GT(body->GetObject().Position().y, -0.05f) << body->GetObject().Name() << " above the floor";
        EXPECT_LT(body->GetObject().Position().y, 1.0f) << body->GetObject().Name() << " lying down";
        EXPECT_LT(Length(body->Velocity()), 0.5f) << body->GetObject().Name() << " at rest";
    }
}

// A file's object and body limits leave room for a level of 150 people.
TEST_F(PersonTemplateTest, ALevelOfAHundredAndFiftyFitsInOneFile) {
    TempFolder folder;
    std::string people;
    // People stand in rows of ten: number 137 gets x = 7 and y = 13. The comma goes before each
    // entry but the first, which keeps the JSON list valid.
    for (int i = 0; i < 150; ++i)
        people += std::string(i ? "," : "") + R"({"template": "templates/Person.json", "position": [)" +
                  std::to_string(i % 10) + ", " + std::to_string(i / 10) + ", 0]}";
    WriteText(folder / "Crowd.json", R"({"children": [)" + people + "]}");
    Loaded<Template> level = Assets::LoadTemplate(folder / "Crowd.json");
    ASSERT_TRUE(level) << level.error;
    EXPECT_EQ(level.value.Get()->ChildCount(), 150u);
}

}  // namespace
}  // namespace cf::test
