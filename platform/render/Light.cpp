#include "platform/render/Light.h"

#include "platform/render/Renderer.h"

namespace cf {

void Light::OnEnable() {
    Renderer::Join(GetWorld().Get<Renderer>().lights_, this);
}

void Light::OnDisable() {
    Renderer::Leave(GetWorld().Get<Renderer>().lights_, this);
}

void Light::Describe(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color).Field("intensity", &Light::intensity).Field("ambient", &Light::ambient);
}

CF_REGISTER_COMPONENT(Light)

}  // namespace cf
