#pragma once
// A marker component that scenes carry on their input object; it has no fields and no behaviour.

#include "platform/core/Component.h"

namespace cf {

class InputManager : public Component {
public:
    static void Describe(TypeBuilder<InputManager>&) {}
};

}  // namespace cf
