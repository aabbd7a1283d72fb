#pragma once
// A button of the demo scenes that opens another scene: a click on the Button of its own object
// loads the scene with build index sceneIndex in place of the current one (at the frame's end).

#include "platform/core/Component.h"

namespace cf {

class NextExample : public Component {
public:
    int sceneIndex = 0;

    static void Describe(TypeBuilder<NextExample>& t);

protected:
    // Adds the click handler to the object's Button (an error when there is none).
    void OnStart() override;
};

}  // namespace cf
