#pragma once
// A user-interface image: a sprite tinted by the colour, or a plain colour without a sprite.
//
//   {"type": "UIImage", "color": "#FFD000", "sprite": "sprites/Bar.json", "imageType": "Filled",
//    "fillOrigin": "Left", "fillAmount": 0.25, "preserveAspect": false}
//
// - Simple: the sprite (or colour) fills the element's rectangle; with preserveAspect the sprite
//   keeps its proportions, as large as fits and centred in the rectangle.
// - Filled: only the part fillAmount of the width is drawn, from the fillOrigin side (a horizontal
//   fill); the sprite is cut there, not squeezed.
// - Sliced: nine pieces, so that rounded corners keep their shape at any size: the outer
//   sliceBorder pixels of the sprite on each side are its corners and edges, drawn sliceScale canvas
//   units per sprite pixel (at most half the rectangle), and the middle stretches over the rest.
//   {"imageType": "Sliced", "sliceBorder": 32, "sliceScale": 1}
// fillAmount reads within [0, 1], whatever was authored or set.

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/ui/Graphic.h"

namespace cf {

enum class ImageType { Simple, Filled, Sliced };

template <>
struct EnumNames<ImageType> {
    static constexpr std::array names{"Simple", "Filled", "Sliced"};
};

class UIImage : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType imageType = ImageType::Simple;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool preserveAspect = false;
    float sliceBorder = 0;  // sprite pixels at each side that do not stretch (Sliced)
    float sliceScale = 1;   // canvas units per sprite pixel of the border (Sliced)

    float FillAmount() const { return std::clamp(fillAmount_, 0.0f, 1.0f); }
    void SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

    static void Describe(TypeBuilder<UIImage>& t);

    void Draw(Renderer& renderer, const ScreenPlacement& placement) const override;
    // The quad Draw queues (a sprite's aspect kept, the fill applied).
    ScreenQuad Quad(const ScreenPlacement& placement) const;
    // The nine quads of a Sliced image, row by row from the top left; empty pieces are left out.
    // Every piece turns about the element's pivot point.
    std::vector<ScreenQuad> SlicedQuads(const ScreenPlacement& placement) const;

private:
    float fillAmount_ = 1;
};

}  // namespace cf
