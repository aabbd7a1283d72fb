#pragma once
// The camera that the scene is drawn from: the object's position and rotation (looking along its
// +Z, its +Y up), a vertical field of view, clip distances and a background colour shown where there
// is no sky. The main camera is the one the renderer draws from.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace cf {

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    // The first active and enabled camera whose object is tagged "MainCamera", else the first active
    // and enabled camera, in the order in which they became active; null when there is none.
    static Camera* Main(World& world);

    // World to view space (the camera at the origin looking along +Z, scale ignored).
    Mat4 ViewMatrix() const;
    // View to clip space for a view of width / height `aspect`.
    Mat4 ProjectionMatrix(float aspect) const;

    static void Describe(TypeBuilder<Camera>& t);

protected:
    // Joins and leaves the renderer's list of cameras.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace cf
