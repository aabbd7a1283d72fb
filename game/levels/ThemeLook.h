#pragma once
// A level's look, named by a Theme component (Theme.h): the render materials drawn in place of the
// level's own (Renderer::SetMaterialSwaps), the light it is lit with and the music it is played to.
// Only how the level looks and sounds changes: colliders, physics materials and the renderers' own
// materials stay as they are, so a level plays the same under every theme. The sky is not part of
// it; the catalogue names a level's sky.
//
//   assets/themes/Harbour.json
//   {"type": "ThemeLook", "music": "harbour",
//    "materials": [{"material": "materials/Wall.json", "drawnAs": "materials/themes/HarbourWall.json"}],
//    "lightColor": [1, 0.97, 0.92, 1], "lightIntensity": 1, "ambient": [0.42, 0.45, 0.52, 1]}
//
// The light fields replace the scene light's colour, intensity and ambient light (its direction and
// shadows stay); left out, they are the game scene's own light. `music` is one of the music themes
// (MusicSynth.h); another name fails the load.

#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace cf {

class ThemeLook : public Asset {
public:
    std::vector<Renderer::MaterialSwap> materials;
    Color lightColor = Color::White();
    float lightIntensity = 1;
    Color ambient{0.42f, 0.45f, 0.52f, 1};
    std::string music = "meadow";

    void OnLoaded(LoadContext& ctx) override;

    static void Describe(TypeBuilder<ThemeLook>& t);
};

}  // namespace cf
