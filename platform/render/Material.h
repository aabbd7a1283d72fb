#pragma once
// The look of a drawn mesh: a colour with alpha, lit by the scene's light, and optionally a
// procedural pattern drawn over it. A shared data asset: every renderer that names the same material
// file draws with the same Material object, so changing an asset changes them all; a renderer's
// GetMaterial() gives it a copy of its own instead.
//
//   assets/materials/Red.json   {"type": "Material", "color": [0.9, 0.2, 0.2, 1]}
//
// A material whose alpha is below 1 is drawn blended, after the opaque meshes, farthest first.
//
// Patterns are computed in the mesh's own frame, in metres, so they move, turn and spin with the
// object; a material without `pattern` (or with "None") is the plain colour. `patternColor` is the
// pattern's second colour, `patternScale` its size and `patternSpeed` how fast it moves (per second):
//   "Stripes"  diagonal bands of color and patternColor, patternScale metres wide (hazard stripes).
//   "Brushed"  brushed metal: fine streaks along the mesh's longest side and a sharp highlight.
//   "Blade"    a cutting blade: bright brushed metal at every face's rim, diagonal bands of
//              patternColor and dark metal inside, patternScale metres wide.
//   "Teeth"    a saw disc (a Cylinder, its axis the disc's): patternScale teeth cut into the rim,
//              brushed metal rings, and a ring and hub of patternColor; it turns with the disc.
//   "Glass"    see-through glass: a bright rim at the faces' edges, diagonal glints patternScale
//              metres apart, more opaque and brighter at grazing angles; keep color's alpha low.
//   "Arrows"   chevrons of patternColor (its alpha too) pointing along the mesh's up (+Y; on faces
//              that look up or down, +Z), patternScale metres apart, moving up at patternSpeed
//              chevrons a second, with drifting streaks where patternSpeed is not 0 (moving air).
//   "Label"    a box of explosives: a pale band with "TNT" on its sides and a fuse on top; with a
//              patternSpeed, the box glows toward patternColor in pulses and the fuse sparks.
//   "Bricks"   a wall of bricks patternScale metres high and twice as long, in rows offset by half a
//              brick, joined by mortar of patternColor; each brick a little lighter or darker.
//   "Planks"   boards patternScale metres wide along the face's length, their ends staggered, with
//              seams of patternColor and a faint wood grain.
//
//   {"type": "Material", "color": [0.2, 0.2, 0.2, 1], "pattern": "Stripes",
//    "patternColor": [1, 0.8, 0.1, 1], "patternScale": 0.2}
//
// Set as the sky (Renderer::SetSky), a material fills the view with a vertical gradient from
// topColor at the top to bottomColor at the bottom; its `color` is not used there.
//
//   assets/materials/Sky.json   {"type": "Material", "topColor": [0.4, 0.7, 1], "bottomColor": [0.9, 0.95,
//   1]}

#include <array>

#include "platform/core/Asset.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Math.h"

namespace cf {

enum class MaterialPattern { None, Stripes, Brushed, Blade, Teeth, Glass, Arrows, Label, Bricks, Planks };

template <>
struct EnumNames<MaterialPattern> {
    static constexpr std::array names{"None",  "Stripes", "Brushed", "Blade", "Teeth",
                                      "Glass", "Arrows",  "Label",   "Bricks", "Planks"};
};

class Material : public Asset {
public:
    Color color = Color::White();
    Color topColor{0.42f, 0.68f, 0.96f, 1};
    Color bottomColor{0.86f, 0.93f, 1.0f, 1};
    MaterialPattern pattern = MaterialPattern::None;
    Color patternColor = Color::Black();
    float patternScale = 0.25f;
    float patternSpeed = 0;

    bool IsTransparent() const { return color.a < 1; }

    static void Describe(TypeBuilder<Material>& t);
};

}  // namespace cf
