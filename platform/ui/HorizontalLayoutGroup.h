#pragma once
// Places the children of a user-interface element in a row, left to right, inside its rectangle.
//
//   {"type": "HorizontalLayoutGroup", "spacing": 20, "padding": [40, 40, 10, 10],
//    "childAlignment": "MiddleCenter", "childControlWidth": true, "childControlHeight": true}
//
// - padding: left, right, top and bottom margins inside the element's rectangle, in canvas units.
// - spacing: the gap between two neighbours.
// - childControlWidth: the children share the free width equally; otherwise each keeps its own width.
// - childControlHeight: each child takes the free height; otherwise it keeps its own height.
// - childAlignment: where the row sits in the free room (its horizontal part) and where each child
//   sits in the row's height (its vertical part).
// - reverseArrangement: the last child is placed leftmost.
// Only active children with a RectTransform take part. Arranging pins each child's anchors to the
// element's top-left corner and writes its anchoredPosition (and, when controlled, its sizeDelta);
// its pivot and scale are left as they are.
//
// When it happens: at once when the group becomes active, whenever Arrange is called, and once per
// frame in the AdvanceFrame phase (after the frame hooks and routines, before drawing) through the
// LayoutGroups system, so that children added or removed by any hook of the frame are in place when
// the frame is drawn. Hit tests of the next frame see the same places.

#include <array>

#include "platform/core/Component.h"
#include "platform/render/TextAnchor.h"

namespace cf {

class HorizontalLayoutGroup : public Component {
public:
    std::array<float, 4> padding{0, 0, 0, 0};  // left, right, top, bottom
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool reverseArrangement = false;

    static void Describe(TypeBuilder<HorizontalLayoutGroup>& t);

    // Places the children now.
    void Arrange() const;

protected:
    // Joins and leaves the LayoutGroups system's list; joining arranges at once.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace cf
