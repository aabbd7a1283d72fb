#include "platform/ui/UIImage.h"

#include "platform/core/Registry.h"
#include "platform/render/Sprite.h"

namespace cf {

void UIImage::Describe(TypeBuilder<UIImage>& t) {
    DescribeGraphic(t);
    t.Field("sprite", &UIImage::sprite).Field("imageType", &UIImage::imageType);
    t.Field("fillOrigin", &UIImage::fillOrigin).Field("fillAmount", &UIImage::fillAmount_, {0, 1});
    t.Field("preserveAspect", &UIImage::preserveAspect);
}

ScreenQuad UIImage::Quad(const ScreenPlacement& placement) const {
    ScreenQuad quad;
    quad.rect = placement.rect;
    quad.color = color;
    quad.sprite = sprite;
    quad.rotation = placement.rotation;
    quad.pivot = placement.pivot;
    if (imageType == ImageType::Filled) {
        quad.fillAmount = FillAmount();
        quad.fillOrigin = fillOrigin;
    }
    if (preserveAspect && sprite && sprite->Width() > 0 && sprite->Height() > 0) {
        // The largest rectangle of the sprite's proportions that fits, centred; the pivot stays on
        // the same screen point.
        const Rect& r = placement.rect;
        float aspect = static_cast<float>(sprite->Width()) / static_cast<float>(sprite->Height());
        float width = std::min(r.width, r.height * aspect);
        float height = width / aspect;
        Rect fitted{r.x + (r.width - width) / 2, r.y + (r.height - height) / 2, width, height};
        Vec2 pivotPoint{r.x + placement.pivot.x * r.width, r.y + placement.pivot.y * r.height};
        quad.rect = fitted;
        if (width > 0 && height > 0)
            quad.pivot = {(pivotPoint.x - fitted.x) / width, (pivotPoint.y - fitted.y) / height};
    }
    return quad;
}

void UIImage::Draw(Renderer& renderer, const ScreenPlacement& placement) const {
    renderer.DrawQuad(Quad(placement));
}

CF_REGISTER_COMPONENT(UIImage)

}  // namespace cf
