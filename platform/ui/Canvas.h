#pragma once
// A screen canvas: the root of a tree of user-interface elements, drawn over the 3D scene.
//
//   {"type": "Canvas", "referenceResolution": [1080, 1920], "sortingOrder": 0}
//
// The canvas covers the whole screen. Its units are scaled so that the reference resolution fits the
// screen whole (CanvasMapping::Fit): on a 540 x 960 window one canvas unit is half a pixel, and a
// 1080 x 1920 layout fills it exactly; a wider window gives the canvas more units across.
//
// Its descendants are laid out by their RectTransforms inside the canvas rectangle and drawn in
// hierarchy order, depth first: later siblings and children on top of earlier ones. Inactive objects
// (and everything below them) are neither drawn nor hit. Canvases are drawn by sortingOrder (lower
// first), then in the order they became active; a canvas below another canvas is drawn on its own,
// not as part of the outer one. The canvas object itself may carry a graphic (a full-screen backdrop).

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectLayout.h"

namespace cf {

class Canvas : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    int sortingOrder = 0;

    static void Describe(TypeBuilder<Canvas>& t);

    // The mapping for the current screen size (the Input system's).
    CanvasMapping Mapping() const;

protected:
    // Joins and leaves the canvas list of the Canvases system.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace cf
