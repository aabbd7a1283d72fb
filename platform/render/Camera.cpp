/*
 * Picks the camera to draw from and builds its matrices from the object's transform and the
 * camera's own fields. Enabling adds the camera to a list held by the world's Renderer and
 * disabling removes it, so Main chooses among those listed.
 */
#include "platform/render/Camera.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace cf {

Camera* Camera::Main(World& world) {
    const auto& cameras = world.Get<Renderer>().cameras_;
    for (Camera* camera : cameras)
        if (camera->GetObject().CompareTag("MainCamera"))
            return camera;
    return cameras.empty() ? nullptr : cameras.front();
}

Mat4 Camera::ViewMatrix() const {
    const Object& object = GetObject();
    // Unit scale replaces the object's own, which would otherwise stretch or shrink the view.
    return Inverse(Mat4::TRS(object.Position(), object.Rotation(), Vec3::One()));
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    return Mat4::Perspective(fieldOfView, aspect, nearClip, farClip);
}

void Camera::OnEnable() {
    Renderer::Join(GetWorld().Get<Renderer>().cameras_, this);
}

void Camera::OnDisable() {
    Renderer::Leave(GetWorld().Get<Renderer>().cameras_, this);
}

void Camera::Describe(TypeBuilder<Camera>& t) {
    // Stops short of 180 degrees, where the tangent of half the angle has no finite value.
    t.Field("fieldOfView", &Camera::fieldOfView, {1, 179})
        .Field("nearClip", &Camera::nearClip, {1e-3, 1e5})
        .Field("farClip", &Camera::farClip, {1e-3, 1e6})
        .Field("backgroundColor", &Camera::backgroundColor, {0, 1});
}

CF_REGISTER_COMPONENT(Camera)

}  // namespace cf
