/*
 * Checks which component receives a drag and for how long it keeps it. Each scene stacks two
 * panels whose recorders write to one shared static journal, and the tests compare that journal
 * after sending a press, moves and a release. The press picks the handler by finding the topmost
 * hit element and then searching up through its parents. From then on the drag belongs to that
 * handler until the release, or until it is hidden or destroyed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiScene.h"
#include "platform/core/Component.h"

namespace cf {
namespace {

using test::DragRecorder;
using Journal = std::vector<std::string>;

constexpr Vec2 kCentre{270, 480};
constexpr Vec2 kCorner{20, 20};  // only "low" covers it

// Two overlapping handler panels, "low" (the whole screen) then "high" (drawn on top) at the
// screen centre; "high" has an image child "grip" without a handler.
struct RoutingScene : test::UiScene {
    // The journal is static and outlives a scene, so entries of an earlier case must be cleared
    // here.
    RoutingScene() { DragRecorder::journal.clear(); }

    // Declaration order matters: low is created before high, which puts high on top, and both must
    // exist before the grip and the recorders are attached.
    Object& low = Panel("low", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}});
    Object& high = Panel("high");
    Object& grip = Panel("grip", &high, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}});
    DragRecorder& lowHandler = low.AddComponent<DragRecorder>("low");
    DragRecorder& highHandler = high.AddComponent<DragRecorder>("high");

    void Drag(Vec2 from, Vec2 to) {
        Press(from);
        MoveTo(to);
        Release(to);
    }
};

// GoogleTest does not allow TEST and TEST_F to share a suite name, so the table test below, which
// builds its own scenes, uses another one.
class EventRoutingTest : public ::testing::Test, public RoutingScene {};

TEST(EventRoutingCases, TheDragGoesToTheTopmostHandlerUnderThePress) {
    const Journal toLow{"low:begin", "low:drag", "low:end"};
    struct Case {
        const char* name;
        std::function<void(RoutingScene&)> arrange;
        Vec2 press;
        Journal expected;
    } cases[] = {
        {"the top panel's child bubbles up to it",
         [](RoutingScene&) {},
         kCentre,
         {"high:begin", "high:drag", "high:end"}},
        {"outside the top panel", [](RoutingScene&) {}, kCorner, toLow},
        {"top panel inactive: not hit", [](RoutingScene& s) { s.high.SetActive(false); }, kCentre, toLow},
        {"top panel's images ignore the pointer",
         [](RoutingScene& s) {
             // Two ways of not being hit are combined here: the panel's image ignores the pointer
             // and the grip's image is disabled. The press then falls through to low.
             s.high.GetComponent<UIImage>()->raycastTarget = false;
             s.grip.GetComponent<UIImage>()->SetEnabled(false);
         },
         kCentre, toLow},
        {"a backdrop on top without a handler keeps the drag from both",
         [](RoutingScene& s) {
             // The backdrop is hit first, and its parents hold no handler. The search never moves
             // on to the elements behind it.
             s.Panel("backdrop", nullptr, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}});
         },
         kCentre,
         {}},
        {"a disabled handler is passed over for the next one up",
         [](RoutingScene& s) {
             s.highHandler.SetEnabled(false);
             // Low must become an ancestor of high for this, because the search goes up through
             // parents and not across siblings.
             s.high.SetParent(&s.low, false);
         },
         kCentre, toLow},
        {"the whole canvas inactive", [](RoutingScene& s) { s.canvasObject.SetActive(false); }, kCentre, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoutingScene scene;
        c.arrange(scene);
        scene.Drag(c.press, c.press + Vec2{30, 0});
        EXPECT_EQ(DragRecorder::journal, c.expected);
    }
}

TEST_F(EventRoutingTest, MovesCarryTheirDeltaAndTheDragStaysWithItsHandlerOffTheElement) {
    Press(kCentre);
    MoveTo(kCentre + Vec2{10, 0});
    MoveTo(kCorner);  // far outside "high": the drag still belongs to it
    EXPECT_EQ(world.Get<EventSystem>().DragTarget(), &highHandler);
    Release(kCorner);
    EXPECT_EQ(DragRecorder::journal, (Journal{"high:begin", "high:drag", "high:drag", "high:end"}));
    // The delta counts from the previous move, not from the press: (20, 20) - (280, 480) = (-260,
    // -460).
    EXPECT_EQ(highHandler.lastDelta, (kCorner - (kCentre + Vec2{10, 0})));
    EXPECT_EQ(world.Get<EventSystem>().DragTarget(), nullptr);
}

TEST_F(EventRoutingTest, AHandlerHiddenDuringTheDragGetsNothingMore) {
    Press(kCentre);
    high.SetActive(false);
    MoveTo(kCentre + Vec2{10, 0});
    Release(kCentre);
    // Begin was recorded at the press. Once the handler is hidden, it gets neither the drag nor a
    // closing end.
    EXPECT_EQ(DragRecorder::journal, (Journal{"high:begin"}));
    high.SetActive(true);
    Tap(kCentre);
    // A tap does not move, so it adds a begin and an end without a drag between them.
    EXPECT_EQ(DragRecorder::journal, (Journal{"high:begin", "high:begin", "high:end"}));
}

TEST_F(EventRoutingTest, AHandlerDestroyedDuringTheDragGetsNothingMore) {
    Press(kCentre);
    world.Destroy(highHandler);
    MoveTo(kCentre + Vec2{10, 0});  // the destruction took effect at the end of that frame
    // By now highHandler refers to a destroyed component, so the test looks only at the journal
    // from here on.
    MoveTo(kCentre + Vec2{20, 0});
    Release(kCentre);
    EXPECT_EQ(DragRecorder::journal, (Journal{"high:begin", "high:drag"}));
}

}  // namespace
}  // namespace cf
