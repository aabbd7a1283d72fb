/*
 * Lays out an element's active children in a row by writing straight into their RectTransforms.
 * Arrange measures the element, gathers the row, sets the sizes it controls, then moves a running
 * x from left to right. Enabling joins the world's LayoutGroups list and arranges at once. That
 * list holds plain pointers, so disabling must take the group out again.
 */
#include "platform/ui/HorizontalLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/LayoutGroups.h"
#include "platform/ui/RectTransform.h"

namespace cf {
namespace {

// The children that take part, in row order.
std::vector<RectTransform*> RowOf(const Object& object, bool reverse) {
    std::vector<RectTransform*> row;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        Object& child = object.Child(i);
        if (child.ActiveSelf())
            if (RectTransform* rect = child.GetComponent<RectTransform>())
                row.push_back(rect);
    }
    if (reverse)
        std::reverse(row.begin(), row.end());
    return row;
}

}  // namespace

void HorizontalLayoutGroup::Describe(TypeBuilder<HorizontalLayoutGroup>& t) {
    t.Field("padding", &HorizontalLayoutGroup::padding, {-1e4, 1e4});
    t.Field("spacing", &HorizontalLayoutGroup::spacing, {-1e4, 1e4});
    t.Field("childAlignment", &HorizontalLayoutGroup::childAlignment);
    t.Field("childControlWidth", &HorizontalLayoutGroup::childControlWidth);
    t.Field("childControlHeight", &HorizontalLayoutGroup::childControlHeight);
    t.Field("reverseArrangement", &HorizontalLayoutGroup::reverseArrangement);
}

void HorizontalLayoutGroup::Arrange() const {
    const RectTransform* own = GetComponent<RectTransform>();
    if (!own)
        return;
    std::vector<RectTransform*> row = RowOf(GetObject(), reverseArrangement);
    if (row.empty())
        return;
    const float count = static_cast<float>(row.size());
    const Vec2 size = own->Size();
    const Vec2 free{size.x - padding[0] - padding[1], size.y - padding[2] - padding[3]};
    const float gaps = spacing * (count - 1);
    // With 1000 units free, spacing 20 and three children, each gets (1000 - 40) / 3 = 320.
    // Padding or gaps wider than the element make this negative, hence the floor at 0.
    const float sharedWidth = std::max(0.0f, (free.x - gaps) / count);

    // Summed after each width is written, so controlled widths count in the alignment below.
    float rowWidth = gaps;
    for (RectTransform* rect : row) {
        if (childControlWidth)
            rect->sizeDelta.x = sharedWidth;
        if (childControlHeight)
            rect->sizeDelta.y = std::max(0.0f, free.y);
        rowWidth += rect->sizeDelta.x;
    }
    // AnchorFraction: (0, 0) top left, (1, 1) bottom right.
    const Vec2 align = AnchorFraction(childAlignment);
    // A 640-wide row in 1000 free units, centred, starts 180 past the left padding. A row too wide
    // gives a negative remainder and sticks out evenly on both sides.
    float x = padding[0] + (free.x - rowWidth) * align.x;
    for (RectTransform* rect : row) {
        const Vec2 child = rect->sizeDelta;
        const float top = padding[2] + (free.y - child.y) * align.y;
        // Equal anchors span nothing, so sizeDelta is then the child's whole size.
        rect->anchorMin = rect->anchorMax = {0, 1};
        // The pivot is what gets placed, and y points up, so distances down are negative: a 200 x
        // 100 child with a centred pivot at x 40, top 10 gets (140, -60).
        rect->anchoredPosition = {x + rect->pivot.x * child.x, -(top + (1 - rect->pivot.y) * child.y)};
        x += child.x + spacing;
    }
}

void HorizontalLayoutGroup::OnEnable() {
    GetWorld().Get<LayoutGroups>().Join(*this);
    Arrange();
}

void HorizontalLayoutGroup::OnDisable() {
    GetWorld().Get<LayoutGroups>().Leave(*this);
}

CF_REGISTER_COMPONENT(HorizontalLayoutGroup)

}  // namespace cf
