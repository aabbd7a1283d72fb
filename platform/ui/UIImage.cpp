/*
 * Turns an image element into quads for the renderer's 2D pass. Draw sends either the single quad
 * from Quad or the pieces from SlicedQuads. Both recompute the pivot whenever they change the
 * rectangle, because a quad's pivot is a fraction of its own rectangle and the image must still
 * turn about the element's pivot point.
 */
#include "platform/ui/UIImage.h"

#include "platform/core/Registry.h"
#include "platform/render/Sprite.h"

namespace cf {

void UIImage::Describe(TypeBuilder<UIImage>& t) {
    DescribeGraphic(t);
    t.Field("sprite", &UIImage::sprite).Field("imageType", &UIImage::imageType);
    t.Field("fillOrigin", &UIImage::fillOrigin).Field("fillAmount", &UIImage::fillAmount_, {0, 1});
    t.Field("preserveAspect", &UIImage::preserveAspect);
    t.Field("sliceBorder", &UIImage::sliceBorder, {0, 4096}).Field("sliceScale", &UIImage::sliceScale, {0, 100});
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
        // A 200 x 100 sprite in a 100 x 100 rectangle has aspect 2, so it becomes 100 x 50 and
        // sits 25 pixels down. A pivot on the rectangle's top edge then becomes y = -25 / 50 =
        // -0.5; values outside 0 to 1 are normal here.
        float width = std::min(r.width, r.height * aspect);
        float height = width / aspect;
        Rect fitted{r.x + (r.width - width) / 2, r.y + (r.height - height) / 2, width, height};
        Vec2 pivotPoint{r.x + placement.pivot.x * r.width, r.y + placement.pivot.y * r.height};
        quad.rect = fitted;
        // An empty fitted rectangle keeps the placement's pivot, which avoids dividing by zero.
        if (width > 0 && height > 0)
            quad.pivot = {(pivotPoint.x - fitted.x) / width, (pivotPoint.y - fitted.y) / height};
    }
    return quad;
}

std::vector<ScreenQuad> UIImage::SlicedQuads(const ScreenPlacement& placement) const {
    std::vector<ScreenQuad> quads;
    if (!sprite || sprite->Width() <= 0 || sprite->Height() <= 0)
        return quads;
    const Rect& r = placement.rect;
    const float width = static_cast<float>(sprite->Width());
    const float height = static_cast<float>(sprite->Height());
    // Capped at half the sprite so that opposite borders cannot overlap: a border of 32 on a
    // sprite 48 wide becomes 24.
    const float border = std::min({sliceBorder, width / 2, height / 2});
    // The same cap on screen, in pixels. In a rectangle 20 high the border is at most 10, which
    // leaves the middle row empty.
    const float onScreen = std::min({border * sliceScale * placement.scale, r.width / 2, r.height / 2});
    // Column and row edges on screen and in the sprite (fractions), left to right and top to bottom.
    const float xs[4] = {r.x, r.x + onScreen, r.x + r.width - onScreen, r.x + r.width};
    const float ys[4] = {r.y, r.y + onScreen, r.y + r.height - onScreen, r.y + r.height};
    const float us[4] = {0, border / width, 1 - border / width, 1};
    const float vs[4] = {0, border / height, 1 - border / height, 1};
    const Vec2 pivotPoint{r.x + placement.pivot.x * r.width, r.y + placement.pivot.y * r.height};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            ScreenQuad quad;
            quad.rect = {xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
            // Skipping empty pieces also keeps the pivot divisions below away from zero.
            if (quad.rect.width <= 0 || quad.rect.height <= 0)
                continue;
            quad.uv = {us[column], vs[row], us[column + 1] - us[column], vs[row + 1] - vs[row]};
            quad.color = color;
            quad.sprite = sprite;
            quad.rotation = placement.rotation;
            // For a 300-wide rectangle at x 0 with 50-pixel borders and a centred pivot, the three
            // columns get pivot x 3, 0.5 and -2, all naming the point at 150.
            quad.pivot = {(pivotPoint.x - quad.rect.x) / quad.rect.width,
                          (pivotPoint.y - quad.rect.y) / quad.rect.height};
            quads.push_back(quad);
        }
    return quads;
}

void UIImage::Draw(Renderer& renderer, const ScreenPlacement& placement) const {
    // A Sliced image without a sprite goes through Quad and shows as a plain colour, since
    // SlicedQuads would return nothing for it.
    if (imageType != ImageType::Sliced || !sprite) {
        renderer.DrawQuad(Quad(placement));
        return;
    }
    for (const ScreenQuad& quad : SlicedQuads(placement)) renderer.DrawQuad(quad);
}

CF_REGISTER_COMPONENT(UIImage)

}  // namespace cf
