#pragma once
// A control target that plays the open scene again, found by its name.

#include "platform/core/Component.h"

namespace cf {

class RestartLevel : public Component {
public:
    // Asks for the scene named as the open one to replace it at the end of the frame.
    void Restart();

    static void Describe(TypeBuilder<RestartLevel>&) {}
};

}  // namespace cf
