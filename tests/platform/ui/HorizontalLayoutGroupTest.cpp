/*
 * Checks where a horizontal layout group puts its children. The table test calls Arrange directly
 * on one reused row and compares child rectangles, converted back to canvas units relative to the
 * panel. The last test runs a whole frame instead, to show that arranging happens late enough to
 * include a child created in a frame hook.
 */
#include <gtest/gtest.h>

#include "UiScene.h"
#include "platform/core/Component.h"
#include "platform/ui/HorizontalLayoutGroup.h"

namespace cf {
namespace {

using test::RectSpec;

// A 600 x 200 row panel in the middle of the canvas, with three 100 x 100 children.
class HorizontalLayoutGroupTest : public ::testing::Test, public test::UiScene {
protected:
    HorizontalLayoutGroupTest() {
        panel = &Element("Row", nullptr, RectSpec{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 200}, {}})
                     .GetObject();
        for (const char* name : {"A", "B", "C"}) children.push_back(&Element(name, panel));
    }

    // A child's rectangle as offsets from the panel's top-left corner in canvas units, y down.
    Rect InPanel(const RectTransform& child) const {
        // Matches the 540 x 960 window on a 1080 x 1920 canvas; another window size would need
        // another factor.
        constexpr float kPixelsPerUnit = 0.5f;
        Rect panelRect = panel->GetComponent<RectTransform>()->ScreenRect();
        Rect r = child.ScreenRect();
        return {(r.x - panelRect.x) / kPixelsPerUnit, (r.y - panelRect.y) / kPixelsPerUnit,
                r.width / kPixelsPerUnit, r.height / kPixelsPerUnit};
    }

    Object* panel = nullptr;
    std::vector<RectTransform*> children;
};

TEST_F(HorizontalLayoutGroupTest, PlacesTheActiveChildrenInARowByPaddingSpacingAndAlignment) {
    struct Case {
        const char* name;
        TextAnchor alignment;
        bool controlSize;
        bool reverse;
        int inactive;  // index of a child switched off, or -1
        Vec2 pivotOfFirst;
        // The padding of 20 at the sides and 10 above and below leaves 560 x 180. Three children
        // and two gaps take 320, so centring starts at 20 + (560 - 320) / 2 = 140, and right
        // alignment starts at 580 - 320 = 260. With controlled sizes each child gets (560 - 20) /
        // 3 = 180, or (560 - 10) / 2 = 275 when only two are active.
        std::vector<Rect> expected;  // per child in child order; an inactive child is skipped
    } cases[] = {
        {"upper left, own sizes",
         TextAnchor::UpperLeft,
         false,
         false,
         -1,
         {0.5f, 0.5f},
         {{20, 10, 100, 100}, {130, 10, 100, 100}, {240, 10, 100, 100}}},
        {"middle centre, a pivot at a corner",
         TextAnchor::MiddleCenter,
         false,
         false,
         -1,
         {0, 0},
         {{140, 50, 100, 100}, {250, 50, 100, 100}, {360, 50, 100, 100}}},
        {"lower right, reversed",
         TextAnchor::LowerRight,
         false,
         true,
         -1,
         {0.5f, 0.5f},
         {{480, 90, 100, 100}, {370, 90, 100, 100}, {260, 90, 100, 100}}},
        {"sizes controlled: the free width shared",
         TextAnchor::UpperLeft,
         true,
         false,
         -1,
         {0.5f, 0.5f},
         {{20, 10, 180, 180}, {210, 10, 180, 180}, {400, 10, 180, 180}}},
        {"an inactive child takes no place",
         TextAnchor::UpperLeft,
         true,
         false,
         1,
         {0.5f, 0.5f},
         {{20, 10, 275, 180}, {}, {305, 10, 275, 180}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < children.size(); ++i) {
            // The row is shared by the cases, and a case with controlled sizes leaves other sizes
            // behind, so size, pivot and active state are set anew.
            children[i]->sizeDelta = {100, 100};
            // A corner pivot on one child shows that the group places rectangles, not pivot
            // points.
            children[i]->pivot = i == 0 ? c.pivotOfFirst : Vec2{0.5f, 0.5f};
            children[i]->GetObject().SetActive(static_cast<int>(i) != c.inactive);
        }
        // The group is added in the first case and reused afterwards, so the panel never carries
        // two that arrange the same children.
        auto& group = panel->GetComponent<HorizontalLayoutGroup>()
                          ? *panel->GetComponent<HorizontalLayoutGroup>()
                          : panel->AddComponent<HorizontalLayoutGroup>();
        // In the order left, right, top, bottom.
        group.padding = {20, 20, 10, 10};
        group.spacing = 10;
        group.childAlignment = c.alignment;
        group.childControlWidth = group.childControlHeight = c.controlSize;
        group.reverseArrangement = c.reverse;
        group.Arrange();
        for (std::size_t i = 0; i < children.size(); ++i) {
            // The group leaves an inactive child where it was, so its empty entry in the table is
            // only a placeholder.
            if (static_cast<int>(i) == c.inactive)
                continue;
            Rect r = InPanel(*children[i]);
            const Rect& e = c.expected[i];
            EXPECT_NEAR(r.x, e.x, 1e-2f) << "child " << i;
            EXPECT_NEAR(r.y, e.y, 1e-2f) << "child " << i;
            EXPECT_NEAR(r.width, e.width, 1e-2f) << "child " << i;
            EXPECT_NEAR(r.height, e.height, 1e-2f) << "child " << i;
        }
    }
}

// Adds a child to the row in its frame hook, as a widget does that builds its elements.
class RowFiller : public Component {
public:
    // Must be set before the first frame, since OnFrame uses it unchecked.
    Object* row = nullptr;
    void OnFrame() override {
        // The row starts with three children, so this limit adds exactly one, however many frames
        // run.
        if (row->ChildCount() < 4)
            row->GetWorld().CreateObject("D", row).AddComponent<RectTransform>();
    }
};

TEST_F(HorizontalLayoutGroupTest, AChildAddedDuringTheFrameIsInPlaceWhenTheFrameEnds) {
    panel->AddComponent<HorizontalLayoutGroup>().spacing = 10;
    world.CreateObject("Filler").AddComponent<RowFiller>().row = panel;
    // A single frame: the hook adds the child, and the row must be arranged after it within the
    // same frame.
    world.Frame(1.0f / 60);
    ASSERT_EQ(panel->ChildCount(), 4u);
    // Three children of 100 and three gaps of 10 come before the fourth: 3 * 110 = 330.
    EXPECT_NEAR(InPanel(*panel->Child(3).GetComponent<RectTransform>()).x, 330, 1e-2f);
}

}  // namespace
}  // namespace cf
