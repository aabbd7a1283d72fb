#pragma once
// Sets the slider of its object from a whole number, with a sign that ChangeDirection flips: -value
// at first, value once toIncrease is set.

#include "platform/core/Object.h"
#include "platform/ui/Slider.h"

namespace cf {

class DirectionalIndicator_Slider : public Component {
public:
    bool toIncrease = false;

    void SetValue(int value);
    void ChangeDirection() { toIncrease = !toIncrease; }

    static void Describe(TypeBuilder<DirectionalIndicator_Slider>& t);

protected:
    void OnCreate() override { slider = GetComponent<Slider>(); }

private:
    Ref<Slider> slider;
};

}  // namespace cf
