#pragma once
// An arc indicator: each frame turns a needle about z by the slider's value, `step` degrees at the
// slider's maximum (value / maximum * step). With smoothStep set, the needle follows the value
// gradually: each frame it moves the fraction smoothStep * physics step (at most 1) of the way from
// the last value used. A slider whose maximum is 0 gives no angle (0) rather than a division by 0.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Slider.h"

namespace cf {

class DirectionalIndicator_Arc : public Component {
public:
    Ref<Slider> rollBar;
    Ref<Object> pinContainer;
    float step = 0;        // degrees at the slider's maximum
    float smoothStep = 0;  // 0: no smoothing
    float smoothedAmount = 0;
    Vec3 resultRotation;  // degrees; only z changes

    void RotateArrow(float amount);

    static void Describe(TypeBuilder<DirectionalIndicator_Arc>& t);

protected:
    void OnFrame() override;
};

}  // namespace cf
