#pragma once
// The look of a drawn mesh: a colour with alpha, lit by the scene's light. A shared data asset: every
// renderer that names the same material file draws with the same Material object, so changing an
// asset changes them all; a renderer's GetMaterial() gives it a copy of its own instead.
//
//   assets/materials/Red.json   {"type": "Material", "color": [0.9, 0.2, 0.2, 1]}
//
// A material whose alpha is below 1 is drawn blended, after the opaque meshes, farthest first.
//
// Set as the sky (Renderer::SetSky), a material fills the view with a vertical gradient from
// topColor at the top to bottomColor at the bottom; its `color` is not used there.
//
//   assets/materials/Sky.json   {"type": "Material", "topColor": [0.4, 0.7, 1], "bottomColor": [0.9, 0.95,
//   1]}

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace cf {

class Material : public Asset {
public:
    Color color = Color::White();
    Color topColor{0.42f, 0.68f, 0.96f, 1};
    Color bottomColor{0.86f, 0.93f, 1.0f, 1};

    bool IsTransparent() const { return color.a < 1; }

    static void Describe(TypeBuilder<Material>& t);
};

}  // namespace cf
