#pragma once
// An on-screen text of the user interface, laid out in its element's rectangle.
//
//   {"type": "Text", "text": "0", "fontSize": 80, "color": [1, 1, 1, 1], "alignment": "MiddleCenter"}
//
// fontSize is the em size in canvas units (scaled to pixels with the canvas). alignment names the
// point of the text block placed at the same point of the rectangle, less `padding` canvas units
// on every side (a title at the top of the card its element also draws); lines line up on that side.
// Lines break at '\n' and at spaces where a line would grow wider than the rectangle. Text sent
// beyond the rectangle is still drawn. Texts catch no pointer unless raycastTarget is set.

#include <string>

#include "platform/render/TextAnchor.h"
#include "platform/ui/Graphic.h"

namespace cf {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    float padding = 0;

    static void Describe(TypeBuilder<Text>& t);

    void Draw(Renderer& renderer, const ScreenPlacement& placement) const override;
};

}  // namespace cf
