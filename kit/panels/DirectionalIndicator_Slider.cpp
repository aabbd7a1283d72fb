/*
 * Writes a whole number, negated until the direction is flipped, into the slider found on the same
 * object at creation. Both methods are registered as control actions. A flip leaves the shown
 * value alone and takes effect at the next SetValue.
 */
#include "kit/panels/DirectionalIndicator_Slider.h"

#include "platform/core/Registry.h"
#include "platform/ui/ButtonActions.h"

namespace cf {

void DirectionalIndicator_Slider::Describe(TypeBuilder<DirectionalIndicator_Slider>& t) {
    t.Field("toIncrease", &DirectionalIndicator_Slider::toIncrease);
}

void DirectionalIndicator_Slider::SetValue(int value) {
    if (Slider* s = slider.Get())
        s->SetValue(static_cast<float>(toIncrease ? value : -value));
}

CF_REGISTER_COMPONENT(DirectionalIndicator_Slider)

[[maybe_unused]] static const bool kSetValueAction =
    ButtonActions::Register("DirectionalIndicator_Slider.SetValue", &DirectionalIndicator_Slider::SetValue);
[[maybe_unused]] static const bool kChangeDirectionAction = ButtonActions::Register(
    "DirectionalIndicator_Slider.ChangeDirection", &DirectionalIndicator_Slider::ChangeDirection);

}  // namespace cf
