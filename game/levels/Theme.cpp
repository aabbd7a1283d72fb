/*
 * Applies a look's materials, light and music on enable after saving the swaps and light it
 * replaces, then puts the saved values back on disable.
 */
#include "game/levels/Theme.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

void Theme::OnEnable() {
    if (look) {
        // Set before Music::OnEnable runs below, so the base class is enabled with the look's
        // music already chosen.
        theme = look->music;
        Renderer& renderer = GetWorld().Get<Renderer>();
        swapsBefore_ = renderer.MaterialSwaps();
        renderer.SetMaterialSwaps(look->materials);
        if (Light* light = GetWorld().FindComponent<Light>()) {
            light_ = light;
            colorBefore_ = light->color;
            intensityBefore_ = light->intensity;
            ambientBefore_ = light->ambient;
            light->color = look->lightColor;
            light->intensity = look->lightIntensity;
            light->ambient = look->ambient;
        }
    }
    Music::OnEnable();
}

void Theme::OnDisable() {
    Music::OnDisable();
    if (!look)
        return;
    // The saved list is moved out, and the clear then leaves it in a known empty state for the
    // next enable.
    GetWorld().Get<Renderer>().SetMaterialSwaps(std::move(swapsBefore_));
    swapsBefore_.clear();
    // Restores the very light that was changed, not a newly found one, and skips it if it is gone.
    if (Light* light = light_.Get()) {
        light->color = colorBefore_;
        light->intensity = intensityBefore_;
        light->ambient = ambientBefore_;
    }
    light_ = nullptr;
}

void Theme::Describe(TypeBuilder<Theme>& t) {
    t.Field("look", &Theme::look);
}

CF_REGISTER_COMPONENT(Theme)

}  // namespace cf
