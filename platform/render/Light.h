#pragma once
// The scene's directional light, shining along its object's forward (+Z) direction, and the ambient
// light that the scene gets with it. The renderer lights the scene with the first active and enabled
// light; without one it uses a default light from above and in front, as a light with the default
// fields on an object turned down by 50 degrees and right by 30 degrees would give.
//
// The light casts shadows from opaque meshes, primitives and people onto them, as far from the
// camera as `shadowDistance` (and the camera's far clip) reach; the ambient light still reaches
// the shadowed parts. `shadowStrength` is how much of the light a shadow takes away: 1 takes all of
// it, 0 casts no shadows at all. Text, screen quads and particles neither cast nor receive.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace cf {

class Light : public Component {
public:
    Color color = Color::White();
    float intensity = 0.75f;
    Color ambient{0.48f, 0.48f, 0.52f, 1};
    float shadowStrength = 1;
    float shadowDistance = 30;  // world units along the camera's view

    Vec3 Direction() const;

    static void Describe(TypeBuilder<Light>& t);

protected:
    // Joins and leaves the renderer's list of lights.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace cf
