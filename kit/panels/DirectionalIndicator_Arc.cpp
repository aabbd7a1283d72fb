/*
 * Turns a needle object by a slider's value: each frame reads the slider, smooths the value if
 * asked, and scales it to an angle about z.
 */
#include "kit/panels/DirectionalIndicator_Arc.h"

#include <algorithm>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace cf {

void DirectionalIndicator_Arc::Describe(TypeBuilder<DirectionalIndicator_Arc>& t) {
    t.Field("rollBar", &DirectionalIndicator_Arc::rollBar)
        .Field("pinContainer", &DirectionalIndicator_Arc::pinContainer)
        .Field("step", &DirectionalIndicator_Arc::step, {-3600, 3600})
        .Field("smoothStep", &DirectionalIndicator_Arc::smoothStep, {0, 1e4});
}

void DirectionalIndicator_Arc::OnFrame() {
    if (Slider* slider = rollBar.Get())
        RotateArrow(slider->Value());
}

void DirectionalIndicator_Arc::RotateArrow(float amount) {
    if (smoothStep != 0) {
        // The clamp prevents overshoot. With a factor of 0.2, a last value of 0 and a new one of
        // 50, the needle uses 10, then 18.
        float factor = std::clamp(smoothStep * GetWorld().FixedStep(), 0.0f, 1.0f);
        amount = smoothedAmount + (amount - smoothedAmount) * factor;
    }
    // Kept without smoothing too, so smoothing switched on later continues from the current value.
    smoothedAmount = amount;
    Slider* slider = rollBar.Get();
    float maximum = slider ? slider->MaxValue() : 0;
    resultRotation.z = maximum != 0 ? amount / maximum * step : 0;
    if (Object* pin = pinContainer.Get())
        pin->SetLocalEulerAngles(resultRotation);
}

CF_REGISTER_COMPONENT(DirectionalIndicator_Arc)

}  // namespace cf
