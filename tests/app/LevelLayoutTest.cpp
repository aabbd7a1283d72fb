// The shipped levels' ledges leave no room to get stuck in: steering pushes only sideways, so a
// person who hangs into a gap between a ledge and the shaft's front or back wall, or whom friction
// holds on a ledge under the pull of the members hanging from it, stays there.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/Object.h"
#include "platform/data/Assets.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/RigidBody.h"

namespace cf {
namespace {

// The depth (z) between the inner faces of the level's "Front" and "Back" walls.
float ShaftDepth(const Object& level) {
    const Object* front = level.Find("Shaft/Front");
    const Object* back = level.Find("Shaft/Back");
    if (!front || !back)
        return 0;
    return (back->LocalPosition().z - back->LocalScale().z / 2) -
           (front->LocalPosition().z + front->LocalScale().z / 2);
}

// Calls `visit(ledge, depth)` for every static box named "Ledge" below `object`, with its depth in
// metres (its scale times the parents' scales times the box's own size).
template <class Visit>
void ForEachStaticLedge(const Object& object, float scaleZ, Visit&& visit) {
    if (object.GetComponent<RigidBody>())
        return;  // a mover: it carries its own colliders
    scaleZ *= object.LocalScale().z;
    if (auto* box = object.GetComponent<BoxCollider>(); box && object.Name() == "Ledge")
        visit(object, *box, scaleZ * box->size.z);
    for (std::size_t i = 0; i < object.ChildCount(); ++i) ForEachStaticLedge(object.Child(i), scaleZ, visit);
}

TEST(LevelLayoutTest, StaticLedgesFillTheShaftsDepthAndAreSlippery) {
    Assets::SetRoot(CHAINFALL_SOURCE_DIR "/assets");
    auto shelf = Assets::Load<PhysicMaterial>("materials/Shelf.json");
    ASSERT_TRUE(shelf) << shelf.error;
    int ledges = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CHAINFALL_SOURCE_DIR "/assets/levels")) {
        const std::string path = "levels/" + entry.path().filename().string();
        SCOPED_TRACE(path);
        Loaded<Template> level = Assets::LoadTemplate(path);
        ASSERT_TRUE(level) << level.error;
        const float shaft = ShaftDepth(*level.value.Get());
        ASSERT_GT(shaft, 0) << "no Shaft/Front and Shaft/Back walls";
        ForEachStaticLedge(
            *level.value.Get(), 1, [&](const Object& ledge, const BoxCollider& box, float depth) {
                ++ledges;
                EXPECT_GE(depth, shaft - 0.01f) << "a ledge at y " << ledge.LocalPosition().y;
                EXPECT_EQ(box.SharedMaterial(), shelf.value) << "a ledge at y " << ledge.LocalPosition().y;
            });
    }
    EXPECT_GT(ledges, 100);
}

}  // namespace
}  // namespace cf
