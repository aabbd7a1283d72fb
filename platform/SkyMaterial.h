#pragma once
// The sky behind the scene: a vertical gradient from topColor at the top of the view to bottomColor
// at its bottom. Set with Renderer::SetSky; a plain Material set as the sky fills the view with its
// colour instead.
//
//   assets/materials/Sky.json   {"type": "SkyMaterial", "topColor": [0.4, 0.7, 1, 1],
//                                "bottomColor": [0.9, 0.95, 1, 1]}

#include "platform/Material.h"

namespace cf {

class SkyMaterial : public Material {
public:
    Color topColor{0.42f, 0.68f, 0.96f, 1};
    Color bottomColor{0.86f, 0.93f, 1.0f, 1};

    std::shared_ptr<Material> Clone() const override;

    static void Describe(TypeBuilder<SkyMaterial>& t);
};

}  // namespace cf
