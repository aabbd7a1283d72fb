#include "platform/ui/Text.h"

#include "platform/core/Registry.h"
#include "platform/render/Renderer.h"

namespace cf {

void Text::Describe(TypeBuilder<Text>& t) {
    DescribeGraphic(t);
    t.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize, {0, 1e4})
        .Field("alignment", &Text::alignment);
}

void Text::Draw(Renderer& renderer, const ScreenPlacement& placement) const {
    if (text.empty())
        return;
    TextStyle style;
    style.size = fontSize * placement.scale;
    style.color = color;
    style.anchor = alignment;
    style.wrap = true;
    renderer.DrawText(text, placement.rect, style);
}

CF_REGISTER_COMPONENT(Text)

}  // namespace cf
