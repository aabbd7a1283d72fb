#pragma once
// The look of a drawn mesh: a colour with alpha, lit by the scene's light. A shared data asset: every
// renderer that names the same material file draws with the same Material object, so changing an
// asset changes them all; a renderer's GetMaterial() gives it a copy of its own instead.
//
//   assets/materials/Red.json   {"type": "Material", "color": [0.9, 0.2, 0.2, 1]}
//
// A material whose alpha is below 1 is drawn blended, after the opaque meshes, farthest first.

#include <memory>

#include "platform/math.h"
#include "platform/registry.h"

namespace cf {

class Material : public Asset {
public:
    Color color = Color::White();

    bool IsTransparent() const { return color.a < 1; }

    // A copy of this material (of its real type), owned by whoever asked for it.
    virtual std::shared_ptr<Material> Clone() const;

    static void Describe(TypeBuilder<Material>& t);
};

}  // namespace cf
