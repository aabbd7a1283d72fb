/*
 * Keeps the light in a list held by the world's Renderer from OnEnable to OnDisable. Its direction
 * is read from the object at each call, so turning the object turns the light with nothing to
 * update.
 */
#include "platform/render/Light.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace cf {

Vec3 Light::Direction() const {
    return GetObject().Forward();
}

void Light::OnEnable() {
    Renderer::Join(GetWorld().Get<Renderer>().lights_, this);
}

void Light::OnDisable() {
    Renderer::Leave(GetWorld().Get<Renderer>().lights_, this);
}

void Light::Describe(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color, {0, 1})
        .Field("intensity", &Light::intensity, {0, 100})
        .Field("ambient", &Light::ambient, {0, 1})
        .Field("shadowStrength", &Light::shadowStrength, {0, 1})
        .Field("shadowDistance", &Light::shadowDistance, {1, 1e4});
}

CF_REGISTER_COMPONENT(Light)

}  // namespace cf
