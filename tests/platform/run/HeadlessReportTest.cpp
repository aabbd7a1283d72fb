/*
 * Checks the figures reported for a run without a window: a hash of the world's objects and a list
 * of summary lines that reporters can extend. Build makes the same small hierarchy in each world,
 * so equal worlds must hash alike and a single edit must change the hash.
 */
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/run/HeadlessReport.h"

namespace cf {
namespace {

// Registered at file scope rather than inside a test; the summary test expects its line after the
// built-in figures.
CF_HEADLESS_REPORTER(TestReporter, [](World& world, std::vector<std::string>& lines) {
    lines.push_back("roots: " + std::to_string(world.RootCount()));
})

// Two arms under a body, the second inactive.
void Build(World& world) {
    Object& body = world.CreateObject("Body");
    body.SetPosition({1, 2, 3});
    world.CreateObject("Arm", &body).SetLocalPosition({0.5f, 0, 0});
    Object& other = world.CreateObject("Arm", &body);
    other.SetLocalEulerAngles({0, 45, 0});
    other.SetActive(false);
}

TEST(HeadlessReportTest, StateHashFollowsEveryObjectsNameAndWorldPose) {
    World a, b;
    Build(a);
    Build(b);
    const std::uint64_t hash = HeadlessReport::StateHash(a);
    EXPECT_EQ(HeadlessReport::StateHash(b), hash);
    // The body and both arms count, the inactive one included.
    EXPECT_EQ(HeadlessReport::ObjectCount(a), 3u);

    struct Change {
        const char* what;
        void (*apply)(World&);
    } changes[] = {
        {"the root moves (so do its children)",
         [](World& w) {
             // A shift of only 0.001 must show, so the hash cannot round positions coarsely.
             w.RootAt(0).SetPosition({1, 2, 3.001f});
         }},
        {"an inactive child turns",
         [](World& w) {
             w.RootAt(0).Child(1).SetLocalEulerAngles({0, 46, 0});
         }},
        {"a child is renamed", [](World& w) { w.RootAt(0).Child(0).SetName("Leg"); }},
        {"the children swap places", [](World& w) { w.RootAt(0).Child(0).SetParent(nullptr, true); }},
    };
    // Each change gets a freshly built world, so that it is tested alone and not on top of the
    // earlier ones.
    for (const Change& c : changes) {
        World changed;
        Build(changed);
        c.apply(changed);
        EXPECT_NE(HeadlessReport::StateHash(changed), hash) << c.what;
    }
}

TEST(HeadlessReportTest, SummaryGivesTheRunsFiguresThenTheReportersLines) {
    World world;
    Build(world);
    for (int i = 0; i < 3; ++i) world.Frame(0.25f);
    std::vector<std::string> lines = HeadlessReport::Summary(world);
    // A frame counts at most 0.1 s of game time. No physics world: no bodies, the empty hash.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "frames: 3", "game time: 0.300 s", "objects: 3",
                         "state hash: " + HeadlessReport::Hex(HeadlessReport::StateHash(world)), "bodies: 0",
                         "body hash: cbf29ce484222325", "asleep: 0", "roots: 1"}));
}

}  // namespace
}  // namespace cf
