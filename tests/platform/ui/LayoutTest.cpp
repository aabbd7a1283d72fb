/*
 * Checks how anchors, pivots, sizes, scale and rotation become pixel rectangles, and in which
 * order elements are drawn. Canvas units have y pointing up, while screen pixels have y pointing
 * down from the top left. The tests build elements through the scene helpers and read ScreenRect
 * straight away, without running a frame. The canvas mapping is tested on its own first, because
 * the other expected numbers depend on its scale.
 */
#include <gtest/gtest.h>

#include "UiScene.h"
#include "platform/core/Component.h"

namespace cf {
namespace {

using test::RectSpec;

// The tolerance is absolute, in pixels, and absorbs float rounding; what names the failing
// rectangle in the message.
void ExpectRect(Rect actual, Rect expected, const std::string& what) {
    constexpr float kTolerance = 1e-3f;
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.width, expected.width, kTolerance) << what;
    EXPECT_NEAR(actual.height, expected.height, kTolerance) << what;
}

class LayoutTest : public ::testing::Test, public test::UiScene {};

TEST(CanvasMappingTest, FitsTheReferenceResolutionWholeAndExtendsTheLongerSide) {
    struct Case {
        Vec2 screen;
        float scale;
        Vec2 size;
    } cases[] = {
        {{1080, 1920}, 1, {1080, 1920}},
        {{540, 960}, 0.5f, {1080, 1920}},
        {{1080, 1080}, 0.5625f, {1920, 1920}},  // square: height limits, canvas grows across
        {{1080, 2400}, 1, {1080, 2400}},        // taller phone: width limits, canvas grows down
        {{1920, 1080}, 0.5625f, {3413.333f, 1920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << &c - cases);
        // The scale is the smaller of the two ratios, and the size is the screen divided by it.
        // For 1920 x 1080 the ratios are 1.78 and 0.5625, so the canvas becomes 1920 / 0.5625 =
        // 3413.333 wide.
        CanvasMapping m = CanvasMapping::Fit(c.screen, {1080, 1920});
        EXPECT_FLOAT_EQ(m.scale, c.scale) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(m.size.x, c.size.x, 1e-2f);
        EXPECT_NEAR(m.size.y, c.size.y, 1e-2f);
        // Converting there and back must return the same point, whichever side limits the scale.
        Vec2 p = m.ToCanvas(m.ToScreen({100, 200}));
        EXPECT_NEAR(p.x, 100, 1e-3f);
        EXPECT_NEAR(p.y, 200, 1e-3f);
    }
}

TEST_F(LayoutTest, AnchorsPivotAndSizeGiveTheScreenRectAtTwoWindowSizes) {
    // Canvas units: y up, 1080 x 1920 at 540 x 960 pixels, 1920 x 1920 at 1080 x 1080.
    struct Case {
        const char* name;
        // The fields are minimum anchor, maximum anchor, pivot, size and position. Size is added
        // to the span between the anchors, so -100 on a stretched element leaves a margin of 50
        // units, or 25 pixels, on either side. For "bottom left" the top edge is at 30 + 150 = 180
        // units from the bottom, which is (1920 - 180) / 2 = 870 pixels from the top.
        RectSpec spec;
        Rect at540x960;
        Rect at1080x1080;
    } cases[] = {
        {"centred", {}, {245, 455, 50, 50}, {511.875f, 511.875f, 56.25f, 56.25f}},
        {"top bar",
         {{0, 1}, {1, 1}, {0.5f, 1}, {0, 200}, {0, -40}},
         {0, 20, 540, 100},
         {0, 22.5f, 1080, 112.5f}},
        {"bottom left",
         {{0, 0}, {0, 0}, {0, 0}, {300, 150}, {20, 30}},
         {10, 870, 150, 75},
         {11.25f, 978.75f, 168.75f, 84.375f}},
        {"stretched with margins",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -100}, {}},
         {25, 25, 490, 910},
         {28.125f, 28.125f, 1023.75f, 1023.75f}},
        {"right edge, right pivot",
         {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {200, 100}, {-10, 0}},
         {435, 455, 100, 50},
         {961.875f, 511.875f, 112.5f, 56.25f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& rect = Element(c.name, nullptr, c.spec);
        // Set again for each case, because the previous one left the window at 1080 x 1080.
        world.Get<Input>().SetScreenSize({540, 960});
        ExpectRect(rect.ScreenRect(), c.at540x960, std::string(c.name) + " at 540x960");
        world.Get<Input>().SetScreenSize({1080, 1080});
        ExpectRect(rect.ScreenRect(), c.at1080x1080, std::string(c.name) + " at 1080x1080");
    }
}

TEST_F(LayoutTest, ChildrenArePlacedInTheirParentsRectThroughPlainObjects) {
    // The bottom half of the canvas; a plain object (no rectangle) in between passes its parent's
    // rectangle on.
    RectTransform& half = Element("half", nullptr, {{0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {}});
    Object& plain = world.CreateObject("plain", &half.GetObject());
    RectTransform& child = Element("child", &plain, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {100, 100}, {}});
    // The lower half starts at pixel 480, and the child hangs from its top edge, 50 pixels wide
    // around x = 270.
    ExpectRect(child.ScreenRect(), {245, 480, 50, 50}, "top centre of the bottom half");
    // Size is in canvas units, half of 1920, not in pixels.
    EXPECT_FLOAT_EQ(half.Size().y, 960);
}

TEST_F(LayoutTest, ScaleAppliesAroundThePivotAndReachesChildren) {
    RectTransform& box = Element("box");
    box.GetObject().SetLocalScale({2, 2, 1});
    // The fill has no scale of its own; it doubles only through its parent.
    RectTransform& fill = Element("fill", &box.GetObject(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}});
    ExpectRect(box.ScreenRect(), {220, 430, 100, 100}, "scaled box");
    ExpectRect(fill.ScreenRect(), {220, 430, 100, 100}, "child stretched over the scaled box");
    box.pivot = {0, 0};  // the pivot now sits at the centre point, the box grows up and right of it
    // The pivot point stays at pixel (270, 480), so the 100 pixel box now reaches from there to
    // the right and up to y = 380.
    ExpectRect(box.ScreenRect(), {270, 380, 100, 100}, "scaled around a corner pivot");
}

TEST_F(LayoutTest, HitTestingFollowsTheTurnedRectangle) {
    // On screen the bar is 200 x 50 pixels, reaching 100 from the centre along its length but only
    // 25 across. A point 75 away is therefore inside in one direction and outside in the other.
    RectTransform& bar = Element("bar", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 100}, {}});
    Vec2 alongX{270 + 75, 480};  // 150 units right of the centre
    Vec2 alongY{270, 480 - 75};  // 150 units above it
    EXPECT_TRUE(bar.ContainsScreenPoint(alongX));
    EXPECT_FALSE(bar.ContainsScreenPoint(alongY));
    bar.GetObject().SetLocalEulerAngles({0, 0, 90});
    EXPECT_FALSE(bar.ContainsScreenPoint(alongX));
    EXPECT_TRUE(bar.ContainsScreenPoint(alongY));
    ExpectRect(bar.ScreenRect(), {245, 380, 50, 200}, "bounds of the turned bar");
    // The renderer gets the unturned rectangle together with the angle, whereas ScreenRect returns
    // the bounds after turning.
    ScreenPlacement placed = bar.Place()->layout.Place(bar.Place()->mapping);
    EXPECT_NEAR(placed.rotation, 90, 1e-3f);
    ExpectRect(placed.rect, {170, 455, 200, 50}, "upright rectangle handed to the renderer");
}

TEST_F(LayoutTest, AnElementOnNoCanvasHasNoRect) {
    Object& loose = world.CreateObject("loose");
    RectTransform& rect = loose.AddComponent<RectTransform>();
    // Without a canvas there is no mapping to pixels, so Place is empty, the rectangle is all
    // zeros and even the point (0, 0) misses.
    EXPECT_FALSE(rect.Place().has_value());
    EXPECT_EQ(rect.ScreenRect(), Rect{});
    EXPECT_FALSE(rect.ContainsScreenPoint({0, 0}));
}

TEST_F(LayoutTest, DrawingOrderIsHierarchyOrderSkippingInactiveObjectsAndCanvasesBySortingOrder) {
    Object& a = Panel("a");
    Panel("a1", &a);
    Panel("a2", &a);
    Object& b = Panel("b");
    Panel("b1", &b);
    Panel("c");
    // Hiding b must also leave out its child b1, which is still active itself.
    b.SetActive(false);
    Object& overlay = world.CreateObject("Overlay");
    // A sorting order below that of the scene's canvas puts this one first, although it was
    // created last.
    overlay.AddComponent<Canvas>().sortingOrder = -1;
    Panel("o", &overlay);

    std::vector<std::string> order;
    world.Get<Canvases>().Walk(
        [&](Object& o, const RectLayout&, const CanvasMapping&) { order.push_back(o.Name()); });
    // Parents come before their children, so children are drawn over them, and the canvas objects
    // are visited too.
    EXPECT_EQ(order, (std::vector<std::string>{"Overlay", "o", "Canvas", "a", "a1", "a2", "c"}));
}

}  // namespace
}  // namespace cf
