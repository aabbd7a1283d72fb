#pragma once
// Gives a level its theme: while the component is enabled, the theme look's materials are drawn in
// place of the level's own, the scene's light takes the look's colour, intensity and ambient light,
// and its music plays (as a Music component with the look's music would: a Theme is one). Disabled
// or destroyed with its level, it puts back the swaps and light that were there before it, so the
// next level starts from the scene's own look. Without a look it only plays the default music.
// Nothing the physics sees changes: a level plays, and its replays end, the same with any theme.
//
//   {"type": "Theme", "look": "themes/Harbour.json"}

#include <memory>
#include <vector>

#include "game/levels/ThemeLook.h"
#include "platform/audio/Music.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"

namespace cf {

class Theme : public Music {
public:
    std::shared_ptr<ThemeLook> look;

    static void Describe(TypeBuilder<Theme>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // What the theme replaced, put back when it is disabled.
    std::vector<Renderer::MaterialSwap> swapsBefore_;
    Ref<Light> light_;
    Color colorBefore_, ambientBefore_;
    float intensityBefore_ = 0;
};

}  // namespace cf
