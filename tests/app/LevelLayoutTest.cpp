// The shipped levels' ledges leave no room to get stuck in: steering pushes only sideways, so a
// person who hangs into a gap between a ledge and the shaft's front or back wall, or whom friction
// holds on a ledge under the pull of the members hanging from it, stays there. And every catalogue
// level fits the game camera's view width at the narrowest screen the game runs on, so the chain
// stays on screen wherever it goes (the camera follows only the height); and the catalogue meets
// its hazard kinds one at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <filesystem>
#include <string>
#include <set>
#include <vector>

#include "platform/core/Object.h"
#include "platform/data/Assets.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "app/HazardKinds.h"
#include "game/levels/LevelManagement.h"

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

// The narrowest screen the game is played on: 540 x 1170 (the others are 540 x 960 and 720 x 960).
constexpr float kNarrowestAspect = 540.0f / 1170.0f;
constexpr float kPersonHalfWidth = 0.15f;  // the radius of a person's hips collider
constexpr float kInWall = 0.15f;  // no person fits between a side wall and an end this close to it


// What the game scene shows its levels with: the main camera's pose and field of view, and the
// catalogue's level files.
struct GameView {
    Vec3 eye;
    float fieldOfView = 0;
    std::vector<std::string> levels;
};

GameView ReadGameView() {
    GameView view;
    Assets::Check("scenes/Game.json", [&](const Object& built, bool) {
        for (const Camera* camera : built.GetComponentsInChildren<Camera>(true)) {
            view.eye = camera->GetObject().Position();
            view.fieldOfView = camera->fieldOfView;
        }
        for (const LevelManagement* loader : built.GetComponentsInChildren<LevelManagement>(true))
            for (const Level& level : loader->Levels) view.levels.push_back(level.LevelTemplate.assetPath);
    });
    return view;
}

std::string Metres(float value) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << value;
    return text.str();
}

// One thing of a level the chain can reach, by its world x extent.
struct Reach {
    std::string name;
    float left, right;
};

// The x half-width of what a collider of `object` covers, its scale along x being `scaleX`.
float ColliderHalfWidth(const Object& object, float scaleX) {
    float half = 0;
    if (auto* box = object.GetComponent<BoxCollider>())
        half = std::max(half, std::abs(scaleX * box->size.x) / 2);
    if (auto* sphere = object.GetComponent<SphereCollider>())
        half = std::max(half, std::abs(scaleX) * sphere->radius);
    return half;
}

// Collects every object with a collider below `object` (ledges, hazards, movers) by its x extent,
// `x` and `scaleX` being the parent's world x and x scale (rotations left out).
void CollectColliders(const Object& object, float x, float scaleX, std::vector<Reach>& reach) {
    x += object.LocalPosition().x * scaleX;
    scaleX *= object.LocalScale().x;
    if (const float half = ColliderHalfWidth(object, scaleX); half > 0)
        reach.push_back({object.Name(), x - half, x + half});
    for (std::size_t i = 0; i < object.ChildCount(); ++i) CollectColliders(object.Child(i), x, scaleX, reach);
}

// The free people, coins and the course's parts (each over all its colliders: a crumbling ledge's
// pieces, a mover and its rail) of a level, by their x extents.
std::vector<Reach> Reachable(const Object& level) {
    std::vector<Reach> reach;
    if (const Object* people = level.Find("People"))
        for (std::size_t i = 0; i < people->ChildCount(); ++i) {
            const Object& person = people->Child(i);
            const float x = people->LocalPosition().x + person.LocalPosition().x;
            reach.push_back({"a person at y " + Metres(person.LocalPosition().y), x - kPersonHalfWidth,
                             x + kPersonHalfWidth});
        }
    if (const Object* coins = level.Find("Coins"))
        for (std::size_t i = 0; i < coins->ChildCount(); ++i) {
            const Object& coin = coins->Child(i);
            const float x = coins->LocalPosition().x + coin.LocalPosition().x, half = coin.LocalScale().x / 2;
            reach.push_back({"a coin at y " + Metres(coin.LocalPosition().y), x - half, x + half});
        }
    if (const Object* course = level.Find("Course"))
        for (std::size_t i = 0; i < course->ChildCount(); ++i) {
            const Object& part = course->Child(i);
            std::vector<Reach> colliders;
            CollectColliders(part, course->LocalPosition().x, course->LocalScale().x, colliders);
            if (colliders.empty())
                continue;
            Reach whole{part.Name() + " at y " + Metres(part.LocalPosition().y), colliders[0].left,
                        colliders[0].right};
            for (const Reach& collider : colliders) {
                whole.left = std::min(whole.left, collider.left);
                whole.right = std::max(whole.right, collider.right);
            }
            reach.push_back(whole);
        }
    return reach;
}

// How far past `halfWidth` either side of `centre` the reachable ends of `reach` lie; an end held in
// a side wall (at or past its inner face) is out of reach, and a part held in both walls spans the view.
float PastTheView(const Reach& reach, float wallLeft, float wallRight, float centre, float halfWidth) {
    float out = 0;
    for (float end : {reach.left, reach.right})
        if (end > wallLeft + kInWall && end < wallRight - kInWall)
            out = std::max(out, std::abs(end - centre) - halfWidth);
    return out;
}

TEST(LevelLayoutTest, CatalogueLevelsFitTheNarrowestViewAtTheShaftsFront) {
    Assets::SetRoot(CHAINFALL_SOURCE_DIR "/assets");
    const GameView view = ReadGameView();
    ASSERT_GT(view.fieldOfView, 0) << "no camera in scenes/Game.json";
    ASSERT_FALSE(view.levels.empty()) << "no levels in scenes/Game.json";
    const float tanHalf = std::tan(view.fieldOfView * 3.14159265f / 360);
    for (const std::string& path : view.levels) {
        Loaded<Template> loaded = Assets::LoadTemplate(path);
        ASSERT_TRUE(loaded) << loaded.error;
        const Object& level = *loaded.value.Get();
        const Object* front = level.Find("Shaft/Front");
        const Object* wallL = level.Find("Shaft/WallL");
        const Object* wallR = level.Find("Shaft/WallR");
        ASSERT_TRUE(front && wallL && wallR) << path << ": no Shaft/Front, Shaft/WallL and Shaft/WallR";
        // The shaft's front: the inner face of its front wall, where the side walls begin.
        const float frontZ = front->LocalPosition().z + front->LocalScale().z / 2;
        const float halfWidth = (frontZ - view.eye.z) * tanHalf * kNarrowestAspect;
        const float wallLeft = wallL->LocalPosition().x + wallL->LocalScale().x / 2;
        const float wallRight = wallR->LocalPosition().x - wallR->LocalScale().x / 2;
        for (const Reach& reach : Reachable(level))
            if (const float out = PastTheView(reach, wallLeft, wallRight, view.eye.x, halfWidth); out > 0.001f)
                ADD_FAILURE() << std::fixed << std::setprecision(2) << path << ": " << reach.name << " (x " << reach.left << " to " << reach.right
                              << ") is " << out << " m past the view's half-width of " << halfWidth << " m";
    }
}

// Each catalogue level brings at most one hazard kind that no earlier level had, so every kind is met
// first on its own level, and the curve has met every kind before its last level.
TEST(LevelLayoutTest, CatalogueLevelsIntroduceOneHazardKindAtATime) {
    Assets::SetRoot(CHAINFALL_SOURCE_DIR "/assets");
    const GameView view = ReadGameView();
    ASSERT_FALSE(view.levels.empty()) << "no levels in scenes/Game.json";
    std::set<std::string> met;
    for (const std::string& path : view.levels) {
        Loaded<Template> loaded = Assets::LoadTemplate(path);
        ASSERT_TRUE(loaded) << loaded.error;
        std::vector<std::string> fresh;
        for (const std::string& kind : HazardKinds::Of(*loaded.value.Get()))
            if (met.insert(kind).second)
                fresh.push_back(kind);
        EXPECT_LE(fresh.size(), 1u) << path << " introduces " << ::testing::PrintToString(fresh);
    }
    for (const std::string& kind : HazardKinds::All())
        EXPECT_TRUE(met.count(kind)) << "no catalogue level has " << kind;
}

}  // namespace
}  // namespace cf
