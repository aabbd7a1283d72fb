#pragma once
// Sets the renderer's sky (Renderer::SetSky) from a scene or template: when the component is enabled,
// its material becomes the sky. An empty material leaves the sky as it is. The sky stays when the
// component goes away; a later SceneSky, or game code, replaces it.
//
//   {"name": "Sky", "components": [{"type": "SceneSky", "material": "materials/Sky.json"}]}

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace cf {

class SceneSky : public Component {
public:
    std::shared_ptr<Material> material;

    static void Describe(TypeBuilder<SceneSky>& t);

protected:
    void OnEnable() override;
};

}  // namespace cf
