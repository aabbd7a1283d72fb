#pragma once
// The rectangle of a user-interface element, placed inside the rectangle of its parent element
// (the nearest ancestor with a RectTransform or a Canvas; objects without either in between are
// passed through). Units are canvas units, y up (platform/RectLayout.h).
//
//   {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
//    "sizeDelta": [0, 200], "anchoredPosition": [0, -40]}
//
// - anchorMin, anchorMax: corners of the anchor box as fractions of the parent's rectangle
//   ((0, 0) bottom left, (1, 1) top right); equal anchors pin the element to one point.
// - sizeDelta: the element's size minus the anchor box's size (its plain size for pinned anchors).
// - pivot: the point of the element, as fractions of its rectangle, that is placed, and around which
//   it scales and turns.
// - anchoredPosition: the pivot's offset from the pivot's point of the anchor box.
// The object's local scale (x, y) and its rotation about z also apply around the pivot; its local
// position does not move a UI element (animations and tweens move anchoredPosition).
//
// Everything here is read when asked: changes show at once, in the same frame's drawing and hit tests.

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectLayout.h"

namespace cf {

class Canvas;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    Vec2 anchoredPosition;

    static void Describe(TypeBuilder<RectTransform>& t);

    // The element's layout on its canvas, with the canvas; nothing when no canvas is above it.
    struct Placed {
        const Canvas* canvas;
        CanvasMapping mapping;
        RectLayout layout;
    };
    std::optional<Placed> Place() const;

    // The element's rectangle on screen (the bounding box of its corners, in pixels, origin top
    // left); an empty rectangle when it is on no canvas.
    Rect ScreenRect() const;
    // True when the screen point lies inside the element's (turned) rectangle. Activity is not
    // looked at here: the event system only tests active elements.
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    // The element's rectangle size in canvas units.
    Vec2 Size() const;

    // The layout of `object` inside `parent`: the parent's own when the object has no RectTransform.
    static RectLayout LayoutIn(const RectLayout& parent, const Object& object);
};

}  // namespace cf
