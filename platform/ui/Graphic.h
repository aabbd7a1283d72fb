#pragma once
// The base of the drawn user-interface elements (UIImage, Text): a colour with alpha, and whether the
// element catches the pointer. A graphic is drawn at its object's RectTransform (or, without one, at
// its parent element's rectangle) when it is enabled and its object is active on a canvas.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectLayout.h"

namespace cf {

class Renderer;

class Graphic : public Component {
public:
    Color color = Color::White();
    // Whether the pointer hits this element. A hit element takes presses and drags for itself and its
    // ancestors, and hides whatever is under it from them.
    bool raycastTarget = true;

    // Queues this graphic into the renderer's 2D pass at `placement`. Called in the Draw phase.
    virtual void Draw(Renderer& renderer, const ScreenPlacement& placement) const = 0;

protected:
    // Declares the fields of Graphic for a derived type's Describe.
    template <class T>
    static void DescribeGraphic(TypeBuilder<T>& t) {
        t.Field("color", static_cast<Color T::*>(&Graphic::color), {0, 1});
        t.Field("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget));
    }
};

}  // namespace cf
