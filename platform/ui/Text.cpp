/*
 * Turns a text element into one wrapped DrawText call, with font size and padding scaled from
 * canvas units to pixels.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/render/Renderer.h"

namespace cf {

void Text::Describe(TypeBuilder<Text>& t) {
    DescribeGraphic(t);
    t.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize, {0, 1e4})
        .Field("alignment", &Text::alignment)
        .Field("padding", &Text::padding, {0, 1e4});
}

void Text::Draw(Renderer& renderer, const ScreenPlacement& placement) const {
    if (text.empty())
        return;
    TextStyle style;
    style.size = fontSize * placement.scale;
    style.color = color;
    style.anchor = alignment;
    style.wrap = true;
    const Rect& r = placement.rect;
    // Half the shorter side caps the inset, so the text area never turns negative: padding 30 at
    // scale 1 in a 100 x 40 rectangle becomes 20, leaving 60 x 0.
    const float inset = std::min(padding * placement.scale, std::min(r.width, r.height) * 0.5f);
    renderer.DrawText(text, {r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset}, style);
}

CF_REGISTER_COMPONENT(Text)

}  // namespace cf
