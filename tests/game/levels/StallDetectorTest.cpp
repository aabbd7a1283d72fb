// Stalls of a falling chain: 15 s in which the lowest member got no 1 m lower; and the level watch
// that samples a crowd for them only between the first press and the end of play.

#include <gtest/gtest.h>

#include <functional>

#include "game/levels/LevelWatch.h"
#include "support/CrowdScene.h"

namespace cf::test {
namespace {

// Samples `height(t)` every 1/60 s from `from` to `to` seconds.
void Feed(StallDetector& stalls, double from, double to, const std::function<float(double)>& height) {
    // Adding 1/60 again and again gathers rounding errors, so the small tolerance keeps the sample
    // due at the end itself from being lost.
    for (double t = from; t <= to + 1e-9; t += 1 / 60.0) stalls.Sample(t, height(t));
}

TEST(StallDetectorTest, FindsStretchesWithoutAMetreOfFall) {
    struct Case {
        const char* what;
        std::function<float(double)> height;
        double seconds;
        bool stalled;
    } cases[] = {
        {"a steady fall of 1 m/s", [](double t) { return static_cast<float>(60 - t); }, 60, false},
        {"a fall, then 16 s at rest", [](double t) { return static_cast<float>(t < 10 ? 60 - t : 50); }, 26,
         true},
        {"a fall, then 14 s at rest, then on",
         [](double t) {
             return static_cast<float>(t < 10 ? 60 - t : t < 24 ? 50 : 50 - (t - 24));
         },
         40, false},
        {"bouncing 0.9 m up and down for 20 s",
         [](double t) { return static_cast<float>(t < 1 ? 50 : 50 - 0.9 * (static_cast<int>(t) % 2)); }, 20,
         true},
        {"rising high and falling back to where it was",
         [](double t) { return static_cast<float>(t < 8 ? 50 + t : 58 - (t - 8)); }, 16, true},
        {"a creep of 0.5 m every 7 s",
         [](double t) { return static_cast<float>(50 - 0.5 * (static_cast<int>(t) / 7)); }, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StallDetector stalls;
        Feed(stalls, 0, c.seconds, c.height);
        EXPECT_EQ(stalls.Stalled(), c.stalled) << "longest " << stalls.Longest();
    }
}

// The height never changes, so no fall ever closes the stretch. It has to be measured up to the
// last sample, and exactly 15 s already counts as a stall.
TEST(StallDetectorTest, AStretchOpenAtTheLastSampleCounts) {
    StallDetector stalls;
    Feed(stalls, 0, 15, [](double) { return 10.0f; });
    EXPECT_NEAR(stalls.Longest(), 15, 1e-6);
    EXPECT_TRUE(stalls.Stalled());
}

TEST(StallDetectorTest, TheWatchCountsOnlyPlayBetweenThePressAndTheWin) {
    CrowdScene scene;
    GuyScript& player = scene.Person("Player", {0, 10, 0});  // floating: it never falls
    scene.Controller(player);
    const LevelWatch& watch = scene.world.Get<LevelWatch>();
    // These 20 s are longer than a stall takes, so the zero below shows that the time before the
    // press is left out altogether.
    scene.Frames(20 * 60);
    EXPECT_FALSE(watch.PressedAt());
    EXPECT_EQ(watch.Stalls().Longest(), 0) << "before the first press nothing is a stall";

    scene.Press();
    scene.Frames(10 * 60);
    ASSERT_TRUE(watch.PressedAt());
    EXPECT_FALSE(watch.Stalls().Stalled());
    PeopleControlManager::Win();
    // Ten seconds before the win and ten after it would together pass the 15 s limit; the longest
    // stretch must stay near 10.
    scene.Frames(10 * 60);
    EXPECT_TRUE(watch.WonAt());
    EXPECT_FALSE(watch.Stalls().Stalled()) << "after the win nothing is a stall";
    EXPECT_NEAR(watch.Stalls().Longest(), 10, 0.1);
}

TEST(StallDetectorTest, TheWatchFindsAChainLyingStill) {
    CrowdScene scene;
    GuyScript& player = scene.Person("Player", {0, 10, 0});
    scene.Controller(player);
    const LevelWatch& watch = scene.world.Get<LevelWatch>();
    scene.Press();
    // One second more than the limit, so the few frames around the press cannot decide the result.
    scene.Frames(16 * 60);
    EXPECT_TRUE(watch.Stalls().Stalled());
}

}  // namespace
}  // namespace cf::test
